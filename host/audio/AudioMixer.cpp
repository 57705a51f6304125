/*
 * Keeps a tree of volume groups with levels in decibels, fades them towards snapshots and builds
 * such a mixer from JSON. A group's index is its position in m_groups, and a snapshot's levels and
 * the fade's arrays are looked up by that same index. TransitionTo records start and target
 * levels, Advance moves the groups between them as time passes, and SetGroupVolumeDb takes a group
 * out of a running fade. The JSON route uses the same creation calls as code does and gives a
 * complete mixer or none.
 */
#include "host/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "host/core/Check.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"

namespace host {

namespace {
// Marks a snapshot level that was not set. NaN cannot be mistaken for a real level, but it has to
// be tested with isnan because it compares unequal to itself.
constexpr float kDefaultLevel = std::numeric_limits<float>::quiet_NaN();

// Matches whole path segments from the end: "Music" fits "Master/Music" but not
// "Master/GameMusic". The strict size comparison keeps the index of the preceding character in
// range.
bool EndsWithSegment(std::string_view path, std::string_view tail) {
    if (path == tail)
        return true;
    return path.size() > tail.size() && path.ends_with(tail) &&
           path[path.size() - tail.size() - 1] == '/';
}
}  // namespace

float DecibelsToGain(float db) {
    // Written as a negation so that NaN also gives 0. Above the floor, 0 dB gives 1 and -20 dB
    // gives 0.1.
    if (!(db > kSilenceDb))
        return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float GainToDecibels(float gain) {
    // Zero, negative and NaN gains go to the floor before log10 sees them. A gain of 0.5 gives
    // about -6 dB.
    if (!(gain > 0.0f))
        return kSilenceDb;
    return std::max(kSilenceDb, 20.0f * std::log10(gain));
}

float AudioMeter::Rms() const {
    // Two values were summed per frame, hence the factor 2. One frame of 0.6 and 0.8 sums to 1.0,
    // so the result is about 0.707.
    return frames > 0 ? static_cast<float>(std::sqrt(sumSquares / (2.0 * frames))) : 0.0f;
}

void AudioMeter::Add(const float* stereo, int frameCount) {
    double sum = 0;
    // Starts from the stored peak, so the peak, like the sum and the frame count, carries on over
    // successive calls.
    float top = peak;
    for (int i = 0; i < frameCount * 2; ++i) {
        sum += static_cast<double>(stereo[i]) * stereo[i];
        top = std::max(top, std::fabs(stereo[i]));
    }
    sumSquares += sum;
    frames += frameCount;
    peak = top;
}

// ---------------------------------------------------------------- groups and snapshots

AudioMixerGroup::AudioMixerGroup(std::string name, std::string path, int index,
                                 AudioMixerGroup* parent, std::weak_ptr<AudioMixer> mixer,
                                 float volumeDb)
    : m_name(std::move(name)),
      m_path(std::move(path)),
      m_index(index),
      m_parent(parent),
      m_mixer(std::move(mixer)),
      m_defaultDb(volumeDb),
      m_volumeDb(volumeDb) {}

// The mixer owns its snapshots, so the pointer back is weak to avoid an ownership cycle. A new
// snapshot has no levels and therefore stands for the groups' default volumes.
AudioMixerSnapshot::AudioMixerSnapshot(std::string name, std::weak_ptr<AudioMixer> mixer)
    : m_name(std::move(name)), m_mixer(std::move(mixer)) {}

float AudioMixerSnapshot::LevelDb(const AudioMixerGroup& group) const {
    size_t i = static_cast<size_t>(group.Index());
    // The index can lie past the end, since the list grows only as far as the highest group set.
    // The fallback is the volume the group was created with, not its current one.
    if (i < m_levelsDb.size() && !std::isnan(m_levelsDb[i]))
        return m_levelsDb[i];
    return group.DefaultVolumeDb();
}

void AudioMixerSnapshot::SetLevelDb(const AudioMixerGroup& group, float db) {
    HOST_CHECK(group.Mixer() == Mixer(), "snapshot '" + m_name + "' cannot set group '" +
                                             group.Name() + "' of another mixer");
    size_t i = static_cast<size_t>(group.Index());
    // Gaps are filled with the unset mark: setting index 3 on an empty list leaves 0 to 2 at their
    // defaults.
    if (m_levelsDb.size() <= i)
        m_levelsDb.resize(i + 1, kDefaultLevel);
    m_levelsDb[i] = std::max(db, kSilenceDb);
}

void AudioMixerSnapshot::TransitionTo(float seconds) const {
    if (auto mixer = Mixer())
        mixer->TransitionTo(*this, seconds);
}

// ---------------------------------------------------------------- mixer

AudioMixer::AudioMixer(std::string name) : m_name(std::move(name)) {}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, std::string masterName,
                                               float masterVolumeDb) {
    auto mixer = std::make_shared<AudioMixer>(std::move(name));
    // Copied before masterName is moved from; the master's path is just its name, and other
    // groups' paths build on it.
    std::string path = masterName;
    mixer->m_groups.push_back(
        std::make_shared<AudioMixerGroup>(std::move(masterName), std::move(path), 0, nullptr, mixer,
                                          std::max(masterVolumeDb, kSilenceDb)));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent,
                                                      float volumeDb) {
    if (!parent)
        parent = Master().get();
    HOST_CHECK_V(
        parent->Mixer().get() == this,
        "mixer '" + m_name + "': the parent of group '" + name + "' belongs to another mixer",
        nullptr);
    std::string path = parent->Path() + "/" + name;
    // Paths must be unique, not names: "Master/Music/Ui" and "Master/Sfx/Ui" can exist side by
    // side.
    for (const auto& g : m_groups) {
        if (g->Path() == path) {
            Log::Error("mixer '" + m_name + "': group '" + path + "' exists already");
            return nullptr;
        }
    }
    auto group = std::make_shared<AudioMixerGroup>(
        std::move(name), std::move(path), static_cast<int>(m_groups.size()), parent,
        weak_from_this(), std::max(volumeDb, kSilenceDb));
    m_groups.push_back(group);
    // The fade arrays must grow with m_groups, or SetGroupVolumeDb would index past their end. The
    // new group is marked as not moving, so it keeps its own volume through the running fade.
    if (InTransition()) {
        m_fromDb.push_back(group->VolumeDb());
        m_toDb.push_back(group->VolumeDb());
        m_transitionMoves.push_back(false);
    }
    return group;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name) {
    if (FindSnapshot(name)) {
        Log::Error("mixer '" + m_name + "': snapshot '" + name + "' exists already");
        return nullptr;
    }
    auto snapshot = std::make_shared<AudioMixerSnapshot>(std::move(name), weak_from_this());
    m_snapshots.push_back(snapshot);
    return snapshot;
}

// A group matches by its own path or an ancestor's, so "Music" returns that group and everything
// below it. Parents are created before their children, so the first result is itself a direct
// match, which BuildFromJson relies on when it takes front().
std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(
    std::string_view path) const {
    if (path.empty())
        return m_groups;
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : m_groups) {
        for (const AudioMixerGroup* a = g.get(); a; a = a->Parent()) {
            if (EndsWithSegment(a->Path(), path)) {
                out.push_back(g);
                // Stops at the first matching ancestor so that a group is listed once.
                break;
            }
        }
    }
    return out;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& s : m_snapshots) {
        if (s->Name() == name)
            return s;
    }
    return nullptr;
}

void AudioMixer::TransitionTo(const AudioMixerSnapshot& snapshot, float seconds) {
    HOST_CHECK(snapshot.Mixer().get() == this, "mixer '" + m_name + "' cannot move to snapshot '" +
                                                   snapshot.Name() + "' of another mixer");
    // The argument is a plain reference; the list supplies the shared pointer to keep as target.
    for (const auto& s : m_snapshots) {
        if (s.get() == &snapshot)
            m_target = s;
    }
    m_fromDb.clear();
    m_toDb.clear();
    for (const auto& g : m_groups) {
        // Starts from the current levels, so a fade begun during another one continues without a
        // jump.
        m_fromDb.push_back(g->m_volumeDb);
        m_toDb.push_back(snapshot.LevelDb(*g));
    }
    m_transitionMoves.assign(m_groups.size(), true);
    m_transitionElapsed = 0;
    m_transitionSeconds = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    // With zero seconds this finishes the change at once; otherwise t is 0 and the groups stay at
    // their start levels.
    Advance(0);
}

void AudioMixer::SetGroupVolumeDb(AudioMixerGroup& group, float db) {
    if (group.Mixer().get() != this)
        return;
    group.m_volumeDb = std::max(db, kSilenceDb);
    // Without this the next Advance would overwrite the volume just set.
    if (InTransition())
        m_transitionMoves[static_cast<size_t>(group.Index())] = false;
}

// An empty m_fromDb means that no fade is running. Levels move linearly in decibels: from -20 to 0
// over 2 seconds, 0.5 seconds in gives t = 0.25 and -15 dB.
void AudioMixer::Advance(double seconds) {
    if (m_fromDb.empty())
        return;
    m_transitionElapsed += seconds;
    // Tested before the division, so a duration of zero never divides.
    const bool done = m_transitionElapsed >= m_transitionSeconds;
    const double t = done ? 1.0 : m_transitionElapsed / m_transitionSeconds;
    for (size_t i = 0; i < m_groups.size() && i < m_fromDb.size(); ++i) {
        if (m_transitionMoves[i])
            m_groups[i]->m_volumeDb =
                static_cast<float>(m_fromDb[i] + (m_toDb[i] - m_fromDb[i]) * t);
    }
    if (done) {
        m_fromDb.clear();
        m_toDb.clear();
        m_transitionMoves.clear();
        m_transitionSeconds = 0;
    }
}

// ---------------------------------------------------------------- file form

namespace {

// Reads the file form; the first problem is returned as "<field>: <reason>".
std::string BuildFromJson(const nlohmann::json& json, std::shared_ptr<AudioMixer>& out) {
    if (!json.is_object())
        return "the mixer must be an object";
    const auto& groups = json.value("groups", nlohmann::json::array());
    if (!groups.is_array() || groups.empty())
        return "groups: a list with at least the master group is needed";
    auto nameOf = [](const nlohmann::json& j) -> std::string {
        return j.is_object() && j.contains("name") && j["name"].is_string()
                   ? j["name"].get<std::string>()
                   : std::string();
    };
    // A missing key counts as success and leaves the caller's preset level; only a value that is
    // not a number fails.
    auto levelOf = [](const nlohmann::json& j, const char* key, float& level) {
        if (!j.contains(key))
            return true;
        if (!j[key].is_number())
            return false;
        level = j[key].get<float>();
        return true;
    };
    std::string masterName = nameOf(groups[0]);
    if (masterName.empty())
        return "groups[0].name: the master group needs a name";
    std::string mixerName = json.contains("name") && json["name"].is_string()
                                ? json["name"].get<std::string>()
                                : std::string("Mixer");
    float masterDb = 0;
    if (!levelOf(groups[0], "volumeDb", masterDb))
        return "groups[0].volumeDb: a number is needed";
    auto mixer = AudioMixer::Create(mixerName, masterName, masterDb);
    for (size_t i = 1; i < groups.size(); ++i) {
        const std::string field = "groups[" + std::to_string(i) + "]";
        std::string name = nameOf(groups[i]);
        // A non-empty name also shows that the entry is an object, which the key lookups below
        // need.
        if (name.empty())
            return field + ".name: a group needs a name";
        AudioMixerGroup* parent = mixer->Master().get();
        if (groups[i].contains("parent")) {
            const auto& p = groups[i]["parent"];
            // Searches just the groups added so far, so a parent has to be listed before its
            // children. An empty string matches all groups and so picks the master.
            auto found = p.is_string() ? mixer->FindMatchingGroups(p.get<std::string>())
                                       : std::vector<std::shared_ptr<AudioMixerGroup>>{};
            if (found.empty())
                return field + ".parent: no group listed before it has that name";
            parent = found.front().get();
        }
        float db = 0;
        if (!levelOf(groups[i], "volumeDb", db))
            return field + ".volumeDb: a number is needed";
        // Found here so that the message can name the field; AddGroup would log the clash and its
        // null result is not looked at below.
        for (const auto& g : mixer->Groups()) {
            if (g->Parent() == parent && g->Name() == name)
                return field + ".name: '" + name + "' is there twice";
        }
        mixer->AddGroup(name, parent, db);
    }
    const auto& snapshots = json.value("snapshots", nlohmann::json::array());
    if (!snapshots.is_array())
        return "snapshots: a list is needed";
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const std::string field = "snapshots[" + std::to_string(i) + "]";
        std::string name = nameOf(snapshots[i]);
        if (name.empty())
            return field + ".name: a snapshot needs a name";
        auto snapshot = mixer->AddSnapshot(name);
        if (!snapshot)
            return field + ".name: '" + name + "' is there twice";
        const auto& levels = snapshots[i].value("levels", nlohmann::json::object());
        if (!levels.is_object())
            return field + ".levels: an object of group levels in dB is needed";
        for (const auto& [group, level] : levels.items()) {
            // A key may be a partial path, and the first match takes the level. Groups without a
            // key keep their default volume.
            auto found = mixer->FindMatchingGroups(group);
            if (found.empty())
                return field + ".levels." + group + ": no such group";
            if (!level.is_number())
                return field + ".levels." + group + ": a number is needed";
            snapshot->SetLevelDb(*found.front(), level.get<float>());
        }
    }
    out = mixer;
    return {};
}

}  // namespace

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& json,
                                                 std::string_view source) {
    std::shared_ptr<AudioMixer> mixer;
    std::string problem;
    // Turns exceptions from the JSON library into the same logged problem and null result as a
    // failed check.
    try {
        problem = BuildFromJson(json, mixer);
    } catch (const std::exception& e) {
        problem = std::string("unreadable value: ") + e.what();
    }
    if (!problem.empty()) {
        Log::Error("audio mixer " + std::string(source) + ": " + problem);
        return nullptr;
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::LoadFile(const std::filesystem::path& path) {
    std::string text, error;
    if (!DataFiles::ReadTextFile(path, text, error)) {
        Log::Error("audio mixer " + path.string() + ": " + error);
        return nullptr;
    }
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        Log::Error("audio mixer " + path.string() + ": not valid JSON");
        return nullptr;
    }
    return FromJson(json, path.string());
}

}  // namespace host

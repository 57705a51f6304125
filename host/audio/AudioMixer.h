#pragma once
// The mixer asset: named groups in a fixed order under one master group, and
// snapshots that give each group a level. Sources route their output to a
// group; the AudioSystem sums each group into its parent, applying the
// group's level, and the master into the output.
//
// Levels are in decibels (0 dB leaves the level as it is). -80 dB and below is silence.
// A snapshot transition blends every group's level linearly in decibels from
// where it is to the snapshot's level over the given seconds of output time.
//
// File form (FromJson / LoadFile); the first group is the master, the others
// name a parent listed before them (the master when left out):
//   {"name": "GameMixer",
//    "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volumeDb": 0}],
//    "snapshots": [{"name": "none", "levels": {"Music": -80}}]}
// A snapshot's unlisted groups keep their default level.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class AudioMixer;

inline constexpr float kSilenceDb = -80.0f;

// Linear gain of a level in dB; exactly 0 at kSilenceDb and below.
float DecibelsToGain(float db);
// Level in dB of a linear gain; kSilenceDb for 0 and anything below it.
float GainToDecibels(float gain);

// Output level measured while mixing (after the group's own level).
struct AudioMeter {
    double sumSquares = 0;  // over both channels
    int64_t frames = 0;
    float peak = 0;
    // Root mean square over both channels since the last Reset; 0 when nothing was measured.
    float Rms() const;
    void Reset() { *this = {}; }
    // Adds `frames` interleaved stereo frames.
    void Add(const float* stereo, int frameCount);
};

class AudioMixerGroup {
public:
    // The group's own name ("Music").
    const std::string& Name() const { return m_name; }
    // The names from the master down, joined by '/': "Master/Music".
    const std::string& Path() const { return m_path; }
    // Position in the mixer's fixed order; the master is 0.
    int Index() const { return m_index; }
    // The parent group; none for the master.
    AudioMixerGroup* Parent() const { return m_parent; }
    // The owning mixer; none once it is gone.
    std::shared_ptr<AudioMixer> Mixer() const { return m_mixer.lock(); }
    // The level the group has now (snapshots and transitions move it).
    float VolumeDb() const { return m_volumeDb; }
    // The level the group has before any snapshot.
    float DefaultVolumeDb() const { return m_defaultDb; }
    AudioMeter& Meter() { return m_meter; }
    const AudioMeter& Meter() const { return m_meter; }

    // Use AudioMixer::AddGroup; public only for std::make_shared.
    AudioMixerGroup(std::string name, std::string path, int index, AudioMixerGroup* parent,
                    std::weak_ptr<AudioMixer> mixer, float volumeDb);

private:
    friend class AudioMixer;
    std::string m_name;
    std::string m_path;
    int m_index;
    AudioMixerGroup* m_parent;
    std::weak_ptr<AudioMixer> m_mixer;
    float m_defaultDb;
    float m_volumeDb;
    AudioMeter m_meter;
};

class AudioMixerSnapshot {
public:
    const std::string& Name() const { return m_name; }
    // The owning mixer; none once it is gone.
    std::shared_ptr<AudioMixer> Mixer() const { return m_mixer.lock(); }
    // The level this snapshot gives `group` (its default unless set).
    float LevelDb(const AudioMixerGroup& group) const;
    // Sets the level this snapshot gives `group`, a group of the same mixer
    // (a group of another fails a host check).
    void SetLevelDb(const AudioMixerGroup& group, float db);
    // Moves the owning mixer to this snapshot over `seconds`.
    void TransitionTo(float seconds) const;

    // Use AudioMixer::AddSnapshot; public only for std::make_shared.
    AudioMixerSnapshot(std::string name, std::weak_ptr<AudioMixer> mixer);

private:
    std::string m_name;
    std::weak_ptr<AudioMixer> m_mixer;
    std::vector<float> m_levelsDb;  // by group index; NaN = the group's default
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    // A mixer holding only its master group, at `masterVolumeDb`.
    static std::shared_ptr<AudioMixer> Create(std::string name, std::string masterName = "Master",
                                              float masterVolumeDb = 0.0f);
    // A mixer from its file form; none (logged with `source` and the field) when invalid.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& json,
                                                std::string_view source);
    // Reads and parses a mixer file; none (logged with the path) when missing or invalid.
    static std::shared_ptr<AudioMixer> LoadFile(const std::filesystem::path& path);

    // The mixer's name, as its file gives it.
    const std::string& Name() const { return m_name; }
    // Appends a group under `parent` (the master when none) at `volumeDb`. None
    // (logged) when a sibling has the name; a parent of another mixer fails a
    // host check.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, AudioMixerGroup* parent = nullptr,
                                              float volumeDb = 0.0f);
    // Appends a snapshot that gives every group its default level; none (logged) on a
    // duplicate name.
    std::shared_ptr<AudioMixerSnapshot> AddSnapshot(std::string name);

    // The master group, which every other group feeds.
    const std::shared_ptr<AudioMixerGroup>& Master() const { return m_groups.front(); }
    // Every group in the fixed order, the master first.
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return m_groups; }
    // Every snapshot in the order added.
    const std::vector<std::shared_ptr<AudioMixerSnapshot>>& Snapshots() const {
        return m_snapshots;
    }
    // Groups, in order, at `path` or below it. A path is matched against the end of each
    // group's path on '/' boundaries, so "Music", "Master/Music" and "Bus/Music" all
    // work. An empty path returns every group.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view path) const;
    // The snapshot of that name; none when there is no such snapshot.
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;

    // Blends every group to the snapshot's levels over `seconds` (at once when <= 0).
    // A snapshot of another mixer fails a host check.
    void TransitionTo(const AudioMixerSnapshot& snapshot, float seconds);
    // True while a transition with a time is on its way.
    bool InTransition() const { return m_transitionSeconds > 0; }
    // The snapshot of the latest transition; none before the first.
    std::shared_ptr<AudioMixerSnapshot> TargetSnapshot() const { return m_target.lock(); }
    // Sets a group's level now; a running transition no longer moves that group.
    void SetGroupVolumeDb(AudioMixerGroup& group, float db);
    // Moves a running transition on by `seconds` of output time (the AudioSystem calls
    // this as it mixes).
    void Advance(double seconds);

    // Use Create; public only for std::make_shared.
    explicit AudioMixer(std::string name);

private:
    std::string m_name;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::shared_ptr<AudioMixerSnapshot>> m_snapshots;
    std::weak_ptr<AudioMixerSnapshot> m_target;
    std::vector<float> m_fromDb, m_toDb;  // by group index, while a transition runs
    std::vector<bool> m_transitionMoves;  // false once a group was set directly
    double m_transitionElapsed = 0;
    double m_transitionSeconds = 0;
};

}  // namespace host

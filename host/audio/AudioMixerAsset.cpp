/*
 * Ties the mixer asset's data fields to members and turns the loaded values into a live mixer.
 * Register makes the record and asset types known by name, and the Reflect functions pair each
 * field name with its member. With the fields filled, OnLoaded rewrites them as the JSON that
 * AudioMixer::FromJson reads, so the layout rules are kept in one place.
 */
#include "host/audio/AudioMixerAsset.h"

#include <nlohmann/json.hpp>

#include "host/audio/AudioClip.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace host {

void AudioMixerGroupSpec::Reflect(TypeBuilder<AudioMixerGroupSpec>& type) {
    type.Field("name", &AudioMixerGroupSpec::name)
        .Field("parent", &AudioMixerGroupSpec::parent)
        .Field("volumeDb", &AudioMixerGroupSpec::volumeDb);
}

void AudioMixerLevelSpec::Reflect(TypeBuilder<AudioMixerLevelSpec>& type) {
    type.Field("group", &AudioMixerLevelSpec::group)
        .Field("volumeDb", &AudioMixerLevelSpec::volumeDb);
}

void AudioMixerSnapshotSpec::Reflect(TypeBuilder<AudioMixerSnapshotSpec>& type) {
    type.Field("name", &AudioMixerSnapshotSpec::name)
        .Field("levels", &AudioMixerSnapshotSpec::levels);
}

void AudioMixerAsset::Reflect(TypeBuilder<AudioMixerAsset>& type) {
    type.Field("name", &AudioMixerAsset::m_name)
        .Field("groups", &AudioMixerAsset::m_groups)
        .Field("snapshots", &AudioMixerAsset::m_snapshots);
}

// AudioClip is registered here too, so this one call covers both asset types.
void AudioMixerAsset::Register() {
    RegisterRecord<AudioMixerGroupSpec>("AudioMixerGroup");
    RegisterRecord<AudioMixerLevelSpec>("AudioMixerLevel");
    RegisterRecord<AudioMixerSnapshotSpec>("AudioMixerSnapshot");
    RegisterAsset<AudioMixerAsset>("AudioMixer");
    RegisterAsset<AudioClip>("AudioClip");
}

void AudioMixerAsset::OnLoaded() {
    // The mixer's own reader validates the layout and names the bad field.
    nlohmann::json json = {{"name", m_name},
                           {"groups", nlohmann::json::array()},
                           {"snapshots", nlohmann::json::array()}};
    // The listed order is kept, because the first group is the master and a parent must come
    // before its children.
    for (const auto& g : m_groups) {
        nlohmann::json group = {{"name", g.name}, {"volumeDb", g.volumeDb}};
        if (!g.parent.empty())
            group["parent"] = g.parent;
        json["groups"].push_back(std::move(group));
    }
    for (size_t i = 0; i < m_snapshots.size(); ++i) {
        const AudioMixerSnapshotSpec& s = m_snapshots[i];
        nlohmann::json levels = nlohmann::json::object();
        for (size_t j = 0; j < s.levels.size(); ++j) {
            // An empty name would match every group.
            if (s.levels[j].group.empty()) {
                Log::Error("audio mixer " + Path() + ": snapshots[" + std::to_string(i) +
                           "].levels[" + std::to_string(j) + "].group: a group name is needed");
                // Leaves before FromJson runs, so a single nameless level means no mixer is built
                // from these fields.
                return;
            }
            // The list becomes an object keyed by group name, so for a group listed twice the
            // later level wins: -80 and then -6 gives -6.
            levels[s.levels[j].group] = s.levels[j].volumeDb;
        }
        json["snapshots"].push_back({{"name", s.name}, {"levels", std::move(levels)}});
    }
    m_mixer = AudioMixer::FromJson(json, Path());
}

}  // namespace host

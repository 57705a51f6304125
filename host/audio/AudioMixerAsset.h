#pragma once
// The mixer as a data asset, so scenes and components refer to it by path:
//   {"type": "AudioMixer", "fields": {
//      "name": "GameMixer",
//      "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volumeDb": 0}],
//      "snapshots": [{"name": "none", "levels": [{"group": "Music", "volumeDb": -80}]}]}}
// The first group is the master; the others name a parent listed before them
// (the master when left out). A snapshot's unlisted groups keep their default
// level. An invalid mixer is logged with the file and the field and gives no
// mixer (Mixer() is none).

#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioMixer.h"
#include "host/data/Asset.h"

namespace host {

template <class T>
class TypeBuilder;

struct AudioMixerGroupSpec {
    std::string name;
    std::string parent;  // empty: the master
    float volumeDb = 0.0f;
    static void Reflect(TypeBuilder<AudioMixerGroupSpec>& type);
};

struct AudioMixerLevelSpec {
    std::string group;
    float volumeDb = 0.0f;
    static void Reflect(TypeBuilder<AudioMixerLevelSpec>& type);
};

struct AudioMixerSnapshotSpec {
    std::string name;
    std::vector<AudioMixerLevelSpec> levels;
    static void Reflect(TypeBuilder<AudioMixerSnapshotSpec>& type);
};

class AudioMixerAsset final : public Asset {
public:
    static void Reflect(TypeBuilder<AudioMixerAsset>& type);
    // Registers the asset type "AudioMixer" and its records.
    static void Register();

    // The mixer built from the file; none when the file was invalid.
    const std::shared_ptr<AudioMixer>& Mixer() const { return m_mixer; }

protected:
    void OnLoaded() override;

private:
    std::string m_name = "Mixer";
    std::vector<AudioMixerGroupSpec> m_groups;
    std::vector<AudioMixerSnapshotSpec> m_snapshots;
    std::shared_ptr<AudioMixer> m_mixer;
};

}  // namespace host

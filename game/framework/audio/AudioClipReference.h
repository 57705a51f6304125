#pragma once
// A clip of the sound list with the volume it plays at. In data files:
//   {"audioClip": "audio/clips/Jump", "volume": 0.8}

#include "host/audio/AudioClip.h"
#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBAudio {

struct AudioClipReference {
    host::AssetRef<host::AudioClip> audioClip;  // none (or empty): plays nothing
    float volume = 1.0f;

    // True when there is something to play.
    bool HasClip() const { return audioClip && !audioClip->IsEmpty(); }

    static void Reflect(host::TypeBuilder<AudioClipReference>& type);
};

}  // namespace OBAudio

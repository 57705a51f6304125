#pragma once
// A clip of the sound list with the volume it plays at.

#include <memory>

namespace host {
class AudioClip;
}

namespace OBAudio {

struct AudioClipReference {
    std::shared_ptr<host::AudioClip> audioClip;  // none: plays nothing
    float volume = 1.0f;
};

}  // namespace OBAudio

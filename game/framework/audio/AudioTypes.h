#pragma once
// Registers the audio types that data files name: clip and mixer assets, the
// clip reference record, the sound list asset and the audio components.

namespace OBAudio {

void RegisterAudioTypes();

}  // namespace OBAudio

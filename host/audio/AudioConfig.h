#pragma once
// How an engine's audio system runs: chosen in EngineConfig::audio.

namespace host {

// Where the mixed output goes (see host/audio/AudioSystem.h).
enum class AudioOutput { Device, Offline };

struct AudioConfig {
    AudioOutput output = AudioOutput::Device;
    // Offline: seconds of output kept for OfflineOutput; later output is mixed but not kept.
    double offlineKeepSeconds = 60.0;
    // Measure the groups' and the output's levels (AudioMeter) while mixing. Off,
    // the meters stand still (a recording measures anyway); measuring is a large
    // share of mixing, which headless runs that never read a level can spare.
    bool metering = true;
};

}  // namespace host

#pragma once
// A clip: PCM audio in memory, mono or stereo at any sample rate, shared by
// every source that plays it. Loaded from WAV files or made in code; playback
// resamples it to the output rate (see AudioSystem). 16-bit samples stay
// 16-bit (half the size of floats) and become floats as they are mixed,
// exactly (v / 32768); every other source is held as floats. A 16-bit WAV
// file's samples are played from a read-only mapping of the file (see
// ClipFileMapping), so loading copies nothing and only the pages that are
// played become resident; where a file cannot be mapped it is read instead.
//
// A clip is also an asset, so data files can refer to it by path:
//   {"type": "AudioClip", "fields": {"file": "Jump.wav"}}
// names a WAV file in the folder the build renders the scores into. A file
// that is missing or unreadable is logged with its path and leaves the clip
// empty (no samples), which plays nothing.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/Asset.h"

namespace host {

template <class T>
class TypeBuilder;
class ClipFileMapping;

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;  // clips never change once made

class AudioClip final : public Asset {
public:
    // The asset's fields (the file name); registered by the game's audio types.
    static void Reflect(TypeBuilder<AudioClip>& type);

    // Loads a WAV file; a missing or unreadable file is logged with its path and gives none.
    static AudioClipPtr Load(const std::filesystem::path& path);
    // Loads `<name>.wav` from the folder the build renders the scores into.
    static AudioClipPtr LoadGenerated(std::string_view name);
    // The folder the rendered scores are read from: the one set last, else the build's.
    static std::filesystem::path GeneratedDirectory();
    // Reads the rendered scores from `dir` from now on (an installed game's own folder).
    static void SetGeneratedDirectory(std::filesystem::path dir);
    // A clip from interleaved float samples in -1..1. `channels` other than
    // 1 or 2, or a `frequency` that is not positive, fail a host check (none).
    static AudioClipPtr Create(std::string name, int channels, int frequency,
                               std::vector<float> samples);
    // The same from 16-bit PCM samples.
    static AudioClipPtr CreatePcm16(std::string name, int channels, int frequency,
                                    std::span<const int16_t> samples);

    const std::string& Name() const { return m_name; }
    int Channels() const { return m_channels; }
    // Sample rate in Hz.
    int Frequency() const { return m_frequency; }
    // True when the clip has no samples (an asset whose file could not be read).
    bool IsEmpty() const { return m_frames == 0; }
    // Length in sample frames (one value per channel each).
    int64_t Samples() const { return m_frames; }
    // Length in seconds at the clip's own rate.
    float Length() const { return static_cast<float>(static_cast<double>(m_frames) / m_frequency); }
    // True when the samples are held as 16-bit integers (see Pcm16()), else as floats (Floats()).
    bool IsPcm16() const { return !m_pcm16.empty(); }
    // Interleaved 16-bit samples, Samples() * Channels() values; empty unless IsPcm16().
    std::span<const int16_t> Pcm16() const { return m_pcm16; }
    // True when the samples are played from a mapping of the clip's file, not a copy.
    bool IsMapped() const { return m_mapping != nullptr; }
    // Interleaved float samples, Samples() * Channels() values; empty when IsPcm16().
    std::span<const float> Floats() const { return m_data; }
    // A copy of the interleaved samples as floats in -1..1, whichever way they are held.
    std::vector<float> ToFloats() const;

    // Use the factories; public only for std::make_shared.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
    AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples);
    // An empty clip that an asset file fills; public only for the asset loader.
    AudioClip() = default;

protected:
    // Reads the asset's file.
    void OnLoaded() override;

private:
    // Takes the samples of the WAV file at `path`; false with `error` when it cannot be read.
    bool TakeFile(const std::filesystem::path& path, std::string* error);

    std::string m_name;
    int m_channels = 1;
    int m_frequency = 44100;
    int64_t m_frames = 0;
    std::vector<float> m_data;         // the samples, unless held as 16-bit
    std::span<const int16_t> m_pcm16;  // the samples of a 16-bit source, held in one of:
    std::shared_ptr<const ClipFileMapping> m_mapping;    // a mapping of its file
    std::shared_ptr<const std::vector<int16_t>> m_copy;  // a copy of them
    std::string m_file;  // asset field: WAV file in GeneratedDirectory()
};

}  // namespace host

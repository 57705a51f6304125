/*
 * Fills audio clips from sample vectors, WAV files or an asset's file field. Load and OnLoaded
 * both go through TakeFile and set the clip's name once it succeeds. Samples end up as floats in
 * m_data or behind the span m_pcm16, which owns nothing: m_mapping or m_copy has to live as long
 * as the span is used.
 */
#include "host/audio/AudioClip.h"

#include <bit>
#include <cstdint>

#include "host/audio/ClipFileMapping.h"
#include "host/audio/WavFile.h"
#include "host/core/Check.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"

namespace host {

// The frame count is a truncating division, so channels must not be zero; Create checks that.
// Seven stereo values give 3 frames, and the resize keeps 6. m_frames is declared before m_data,
// so the size is read before the vector is moved.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : m_name(std::move(name)),
      m_channels(channels),
      m_frequency(frequency),
      m_frames(static_cast<int64_t>(samples.size()) / channels),
      m_data(std::move(samples)) {
    m_data.resize(static_cast<size_t>(m_frames * m_channels));  // drop a partial frame
}

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<int16_t> samples)
    : m_name(std::move(name)),
      m_channels(channels),
      m_frequency(frequency),
      m_frames(static_cast<int64_t>(samples.size()) / channels) {
    samples.resize(static_cast<size_t>(m_frames * m_channels));  // drop a partial frame
    // The span is taken after the resize and the move, so it points into the shared vector's final
    // buffer, which is const and cannot be reallocated.
    m_copy = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    m_pcm16 = *m_copy;
}

std::vector<float> AudioClip::ToFloats() const {
    if (!IsPcm16())
        return m_data;
    std::vector<float> out;
    out.reserve(m_pcm16.size());
    // -32768 becomes -1.0 and 16384 becomes 0.5, while 32767 stays just below 1.
    for (int16_t v : m_pcm16)
        out.push_back(v / 32768.0f);
    return out;
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& type) {
    type.Field("file", &AudioClip::m_file);
}

void AudioClip::OnLoaded() {
    std::string why;
    // Checked before the join below, because an absolute right-hand side would replace the folder
    // in operator/. An empty name leaves why empty, so the message has no bracketed reason.
    if (m_file.empty() || !DataFiles::IsSafeRelativePath(m_file, &why)) {
        Log::Error(Path() + ": field \"file\": expected the name of a rendered clip such as " +
                   "\"Jump.wav\"" + (why.empty() ? std::string() : " (" + why + ")") +
                   "; the clip stays silent");
        return;
    }
    std::string error;
    if (!TakeFile(GeneratedDirectory() / m_file, &error)) {
        Log::Error(Path() + ": the clip stays silent: " + error);
        return;
    }
    m_name = std::filesystem::path(m_file).stem().string();
}

// A mapped file that ParseWav rejects fails at once, without a second try through ReadWav. Mapped
// 16-bit data that cannot be played in place falls through to ReadWav, which sets the format
// fields again.
bool AudioClip::TakeFile(const std::filesystem::path& path, std::string* error) {
    // Mapped where possible; a file that cannot be mapped is read whole, and its read gives
    // the error when neither works.
    if (std::shared_ptr<const ClipFileMapping> mapping = ClipFileMapping::Open(path, nullptr)) {
        WavLayout layout;
        if (!ParseWav(mapping->Bytes(), mapping->Head(), path, layout, error))
            return false;
        m_channels = layout.channels;
        m_frequency = layout.sampleRate;
        m_frames = static_cast<int64_t>(layout.values / static_cast<size_t>(layout.channels));
        const unsigned char* first = mapping->Bytes().data() + layout.dataOffset;
        // WAV samples are little-endian, so the bytes can stand as int16_t values only on a
        // little-endian machine and at an even address.
        const bool playsInPlace = layout.IsPcm16() && std::endian::native == std::endian::little &&
                                  reinterpret_cast<uintptr_t>(first) % alignof(int16_t) == 0;
        if (playsInPlace) {
            m_pcm16 = {reinterpret_cast<const int16_t*>(first), layout.values};
            // Keeps the mapped bytes alive for m_pcm16; moving the pointer does not move the
            // bytes.
            m_mapping = std::move(mapping);
            return true;
        }
        if (!layout.IsPcm16()) {
            m_data = DecodeWav(mapping->Bytes(), layout);
            return true;
        }
    }
    WavSamples wav;
    if (!ReadWav(path, wav, error))
        return false;
    m_channels = wav.channels;
    m_frequency = wav.sampleRate;
    m_frames = wav.Frames();
    m_data = std::move(wav.samples);
    if (!wav.pcm16.empty()) {
        m_copy = std::make_shared<const std::vector<int16_t>>(std::move(wav.pcm16));
        m_pcm16 = *m_copy;
    }
    return true;
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
    auto clip = std::make_shared<AudioClip>();
    std::string error;
    if (!clip->TakeFile(path, &error)) {
        Log::Error("audio clip not loaded: " + error);
        return nullptr;
    }
    clip->m_name = path.stem().string();
    return clip;
}

namespace {
// One path for the whole process, set up on first use. The reference lets SetGeneratedDirectory
// replace it; clips loaded earlier keep their samples.
std::filesystem::path& GeneratedStorage() {
#ifdef GATEHOP_GENERATED_AUDIO_DIR
    static std::filesystem::path dir = GATEHOP_GENERATED_AUDIO_DIR;
#else
    static std::filesystem::path dir = "assets/audio";
#endif
    return dir;
}
}  // namespace

std::filesystem::path AudioClip::GeneratedDirectory() {
    return GeneratedStorage();
}

void AudioClip::SetGeneratedDirectory(std::filesystem::path dir) {
    GeneratedStorage() = std::move(dir);
}

AudioClipPtr AudioClip::LoadGenerated(std::string_view name) {
    return Load(GeneratedDirectory() / (std::string(name) + ".wav"));
}

AudioClipPtr AudioClip::Create(std::string name, int channels, int frequency,
                               std::vector<float> samples) {
    HOST_CHECK_V((channels == 1 || channels == 2) && frequency > 0,
                 "audio clip '" + name + "' not made: needs 1 or 2 channels and a positive rate",
                 nullptr);
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(samples));
}

AudioClipPtr AudioClip::CreatePcm16(std::string name, int channels, int frequency,
                                    std::span<const int16_t> samples) {
    HOST_CHECK_V((channels == 1 || channels == 2) && frequency > 0,
                 "audio clip '" + name + "' not made: needs 1 or 2 channels and a positive rate",
                 nullptr);
    // Copies the span, so the caller's buffer may go once this returns.
    return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                       std::vector<int16_t>(samples.begin(), samples.end()));
}

}  // namespace host

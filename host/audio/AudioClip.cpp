#include "host/audio/AudioClip.h"

#include "host/audio/WavFile.h"
#include "host/core/Check.h"
#include "host/core/Log.h"
#include "host/data/DataFiles.h"
#include "host/data/Reflection.h"

namespace host {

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
      m_frames(static_cast<int64_t>(samples.size()) / channels),
      m_pcm16(std::move(samples)) {
    m_pcm16.resize(static_cast<size_t>(m_frames * m_channels));  // drop a partial frame
}

std::vector<float> AudioClip::ToFloats() const {
    if (!IsPcm16())
        return m_data;
    std::vector<float> out(m_pcm16.size());
    for (size_t i = 0; i < m_pcm16.size(); ++i)
        out[i] = m_pcm16[i] / 32768.0f;
    return out;
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& type) {
    type.Field("file", &AudioClip::m_file);
}

void AudioClip::OnLoaded() {
    std::string why;
    if (m_file.empty() || !DataFiles::IsSafeRelativePath(m_file, &why)) {
        Log::Error(Path() + ": field \"file\": expected the name of a rendered clip such as " +
                   "\"Jump.wav\"" + (why.empty() ? std::string() : " (" + why + ")") +
                   "; the clip stays silent");
        return;
    }
    WavSamples wav;
    std::string error;
    if (!ReadWav(GeneratedDirectory() / m_file, wav, &error)) {
        Log::Error(Path() + ": the clip stays silent: " + error);
        return;
    }
    m_name = std::filesystem::path(m_file).stem().string();
    m_channels = wav.channels;
    m_frequency = wav.sampleRate;
    m_frames = wav.Frames();
    m_data = std::move(wav.samples);
    m_pcm16 = std::move(wav.pcm16);
}

AudioClipPtr AudioClip::Load(const std::filesystem::path& path) {
    WavSamples wav;
    std::string error;
    if (!ReadWav(path, wav, &error)) {
        Log::Error("audio clip not loaded: " + error);
        return nullptr;
    }
    if (!wav.pcm16.empty())
        return std::make_shared<AudioClip>(path.stem().string(), wav.channels, wav.sampleRate,
                                           std::move(wav.pcm16));
    return std::make_shared<AudioClip>(path.stem().string(), wav.channels, wav.sampleRate,
                                       std::move(wav.samples));
}

namespace {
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
    return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                       std::vector<int16_t>(samples.begin(), samples.end()));
}

}  // namespace host

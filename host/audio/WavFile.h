#pragma once
// WAV (RIFF) reading and writing for clips, recordings and the synthesiser.
//
// Reads PCM 8, 16, 24 and 32 bit and IEEE float 32 and 64 bit, plain or
// extensible headers, mono or stereo, any sample rate. Writes 16-bit PCM or
// 32-bit float. This file depends on nothing but the standard library, so the
// build-time tools can use it too; errors come back as text naming the file.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace host {

enum class WavFormat { Pcm16, Float32 };

// Decoded audio: interleaved samples in -1..1.
struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // frames * channels values
    int64_t Frames() const {
        return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
    }
};

// Audio as a clip keeps it: 16-bit PCM as the file holds it (half the memory
// of floats, and exact: each value is v / 32768), every other format decoded
// to floats in -1..1. Exactly one of the two holds the samples.
struct WavSamples {
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> pcm16;  // 16-bit PCM files: frames * channels values
    std::vector<float> samples;  // every other format: frames * channels values
    int64_t Frames() const {
        const size_t values = pcm16.empty() ? samples.size() : pcm16.size();
        return channels > 0 ? static_cast<int64_t>(values) / channels : 0;
    }
};

// Where a WAV file's samples lie and how they are stored, from its chunk headers.
struct WavLayout {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    bool isFloat = false;   // IEEE float samples, else integer PCM
    size_t dataOffset = 0;  // byte offset of the first sample in the file
    size_t values = 0;      // whole frames * channels
    bool IsPcm16() const { return !isFloat && bits == 16; }
};

// Reads the chunk headers of a WAV file held in memory (`path` names it in errors); checks
// the format as ReadWav does. false with `error` set on failure.
bool ParseWav(std::span<const unsigned char> file, const std::filesystem::path& path,
              WavLayout& out, std::string* error);
// The same, reading the headers from `head` (a copy of the file's first bytes) where it holds
// them and from `file` beyond it; the result is the same.
bool ParseWav(std::span<const unsigned char> file, std::span<const unsigned char> head,
              const std::filesystem::path& path, WavLayout& out, std::string* error);
// Decodes the samples that `layout` describes to floats in -1..1 (as many as `file` holds).
std::vector<float> DecodeWav(std::span<const unsigned char> file, const WavLayout& layout);

// Reads a whole WAV file; false with `error` set ("<path>: <reason>") on failure.
bool ReadWav(const std::filesystem::path& path, WavData& out, std::string* error);
// The same, keeping 16-bit PCM samples as integers.
bool ReadWav(const std::filesystem::path& path, WavSamples& out, std::string* error);

// Writes a whole WAV file (through a temporary file renamed over the target).
bool WriteWav(const std::filesystem::path& path, const WavData& data, WavFormat format,
              std::string* error);

// Streams samples to a WAV file; the header's sizes are completed by Close.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates the file and writes a provisional header; false with `error` on failure.
    bool Open(const std::filesystem::path& path, int channels, int sampleRate, WavFormat format,
              std::string* error);
    // Appends interleaved samples (clamped to -1..1); false once a write failed.
    bool Write(std::span<const float> interleaved);
    // Completes the header and closes; false with `error` when anything failed.
    bool Close(std::string* error = nullptr);
    bool IsOpen() const { return m_file != nullptr; }
    const std::filesystem::path& Path() const { return m_path; }
    int64_t FramesWritten() const { return m_frames; }

private:
    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
    WavFormat m_format = WavFormat::Pcm16;
    int m_channels = 0;
    int m_sampleRate = 0;
    int64_t m_frames = 0;
    bool m_failed = false;
    std::vector<unsigned char> m_scratch;
};

}  // namespace host

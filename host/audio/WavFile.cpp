/*
 * Reads and writes WAV files. ScanChunks walks the chunk headers through a ReadAt callback, so the
 * same checks serve a file stream (ReadSamples) and bytes already in memory (ParseWav). It yields
 * a WavLayout, from which the sample bytes are either copied as 16-bit integers or converted to
 * float by DecodeInto. Writing goes the other way: WavWriter::Open puts down a header for zero
 * frames, Write appends encoded blocks, and Close goes back to fill in the frame count, so the
 * header's sizes are right only once Close has run. WriteWav wraps those steps for data held in
 * memory and renames the finished file into place.
 */
#include "host/audio/WavFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>

namespace host {

namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
// With this tag the real format is named by the sub-format id further on in the fmt chunk;
// ScanChunks replaces the tag with it, so Decode never meets this value.
constexpr uint16_t kTagExtensible = 0xFFFE;

// Built byte by byte, low byte first, so the result does not depend on the machine's byte order or
// on the alignment of `p`.
uint16_t U16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(tag[i]));
}

// Always returns false, so a caller can report and leave in one statement; `error` may be null
// when the caller does not want the text.
bool Fail(std::string* error, const std::filesystem::path& path, const std::string& reason) {
    if (error)
        *error = path.string() + ": " + reason;
    return false;
}

struct Format {
    uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// Decodes one sample at `p` in the given format to -1..1.
float Decode(const unsigned char* p, const Format& f) {
    // Float samples keep values beyond -1..1; only NaN and infinity are replaced, by silence.
    if (f.tag == kTagFloat) {
        if (f.bits == 32) {
            float v;
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
            return std::isfinite(v) ? v : 0.0f;
        }
        // Any float that is not 32 bits is taken as 64: ScanChunks lets no other width through.
        uint64_t u = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    switch (f.bits) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // Example: bytes FF FF FF make 16777215, which has the sign bit set and becomes -1
            // after the subtraction below.
            int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            if (v & 0x800000)
                v -= 0x1000000;  // sign of the top byte
            return v / 8388608.0f;
        }
        default:
            // Divided as double, which holds every 32-bit integer exactly, so the value is rounded
            // just once, in the cast to float.
            return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

// The header of a WAV file with `frames` frames (sizes filled in).
std::vector<unsigned char> Header(int channels, int rate, WavFormat format, int64_t frames) {
    const uint32_t bytesPerSample = format == WavFormat::Pcm16 ? 2 : 4;
    const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * bytesPerSample);
    const bool isFloat = format == WavFormat::Float32;
    std::vector<unsigned char> h;
    PutTag(h, "RIFF");
    // Counts what follows this field. For PCM that is 4 (WAVE) + 24 (fmt chunk) + 8 (data chunk
    // header) = 36; float adds 2 for the extension size and 12 for the fact chunk, making 50.
    Put32(h, (isFloat ? 50 : 36) + dataBytes);
    PutTag(h, "WAVE");
    PutTag(h, "fmt ");
    Put32(h, isFloat ? 18 : 16);
    Put16(h, isFloat ? kTagFloat : kTagPcm);
    Put16(h, static_cast<uint32_t>(channels));
    Put32(h, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo Pcm16 gives 176400 and 4.
    Put32(h, static_cast<uint32_t>(rate) * channels * bytesPerSample);
    Put16(h, channels * bytesPerSample);
    Put16(h, bytesPerSample * 8);
    if (isFloat) {
        Put16(h, 0);  // no extension
        PutTag(h, "fact");
        Put32(h, 4);
        Put32(h, static_cast<uint32_t>(frames));
    }
    PutTag(h, "data");
    Put32(h, dataBytes);
    return h;
}

// Replaces the contents of `out` but keeps its memory, so a writer that passes the same buffer
// each time soon stops allocating. Four bytes a value is the larger of the two formats' needs.
void Encode(std::span<const float> in, WavFormat format, std::vector<unsigned char>& out) {
    out.clear();
    out.reserve(in.size() * 4);
    for (float v : in) {
        // The finite test comes first because clamping does not remove a NaN; an infinity becomes
        // silence too, not full scale.
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        if (format == WavFormat::Pcm16) {
            // Scaled by the same 32768 that Decode divides by, so 16-bit samples survive a round
            // trip. 1.0 gives 32768, one too many for int16_t, and is held at 32767; -1.0 gives
            // -32768, which fits.
            long q = std::lround(v * 32768.0f);
            Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(q, -32768L, 32767L))));
        } else {
            uint32_t u;
            std::memcpy(&u, &v, 4);
            Put32(out, u);
        }
    }
}

// Reads bytes of the file at an offset; false when they cannot be read.
using ReadAt = std::function<bool(size_t offset, void* to, size_t count)>;

// Walks the chunk headers of a file of `total` bytes and checks the format.
bool ScanChunks(const ReadAt& readAt, size_t total, const std::filesystem::path& path,
                WavLayout& out, std::string* error) {
    unsigned char head[12];
    if (total < 12 || !readAt(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return Fail(error, path, "not a RIFF WAVE file");
    }
    // Zero channels stands for "no format chunk seen", which is tested after the walk.
    Format fmt;
    bool hasData = false;
    size_t dataOffset = 0;
    size_t dataSize = 0;
    size_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so stray bytes at the end are ignored.
    while (pos + 8 <= total) {
        // Room for the 8-byte chunk header and the first 26 bytes of a fmt body, which reach just
        // past the first two bytes of the sub-format id. Body offset n is therefore at chunk + 8 +
        // n.
        unsigned char chunk[8 + 26];
        if (!readAt(pos, chunk, 8))
            return Fail(error, path, "cannot read the file");
        size_t size = U32(chunk + 4);
        size_t available = total - (pos + 8);
        size_t body = std::min(size, available);  // a truncated last chunk keeps what is there
        // A fmt chunk with a body under 16 bytes is skipped like an unknown one.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && body >= 16) {
            const size_t want = std::min<size_t>(body, 26);
            if (!readAt(pos + 8, chunk + 8, want))
                return Fail(error, path, "cannot read the file");
            fmt.tag = U16(chunk + 8);
            fmt.channels = U16(chunk + 10);
            fmt.rate = static_cast<int>(U32(chunk + 12));
            fmt.bits = U16(chunk + 22);
            if (fmt.tag == kTagExtensible && body >= 26)
                fmt.tag = U16(chunk + 32);  // first two bytes of the sub-format id
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Only the place is noted here, and the checks wait until the walk ends, so the fmt
            // chunk may come after the data. If a chunk is repeated, the last one counts.
            hasData = true;
            dataOffset = pos + 8;
            dataSize = body;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte body
        // moves on by 8 + 5 + 1 = 14. The stated size is used, not the shortened one, so a
        // truncated chunk ends the loop.
        pos += 8 + size + (size & 1);
    }
    if (fmt.channels == 0)
        return Fail(error, path, "no format chunk");
    if (!hasData)
        return Fail(error, path, "no data chunk");
    const bool pcmOk =
        fmt.tag == kTagPcm && (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
    const bool floatOk = fmt.tag == kTagFloat && (fmt.bits == 32 || fmt.bits == 64);
    if (!pcmOk && !floatOk)
        return Fail(error, path,
                    "unsupported sample format (tag " + std::to_string(fmt.tag) + ", " +
                        std::to_string(fmt.bits) + " bits)");
    if (fmt.channels > 2)
        return Fail(error, path, "only mono and stereo are supported");
    if (fmt.rate < 1000 || fmt.rate > 384000)
        return Fail(error, path, "unsupported sample rate " + std::to_string(fmt.rate));

    out.channels = fmt.channels;
    out.sampleRate = fmt.rate;
    out.bits = fmt.bits;
    out.isFloat = fmt.tag == kTagFloat;
    out.dataOffset = dataOffset;
    // Dividing and multiplying back drops a partial last frame: 10 data bytes of 16-bit stereo are
    // 10 / 4 = 2 frames, so 4 values.
    out.values = dataSize / (static_cast<size_t>(fmt.bits / 8) * fmt.channels) * fmt.channels;
    return true;
}

Format FormatOf(const WavLayout& layout) {
    return Format{layout.isFloat ? kTagFloat : kTagPcm, layout.channels, layout.sampleRate,
                  layout.bits};
}

// Decodes `values` samples of the layout's format from `bytes`, appending to `out`.
void DecodeInto(const unsigned char* bytes, size_t values, const WavLayout& layout,
                std::vector<float>& out) {
    const Format fmt = FormatOf(layout);
    const size_t step = static_cast<size_t>(layout.bits / 8);
    out.reserve(out.size() + values);  // appended, not zero-filled first
    for (size_t i = 0; i < values; ++i)
        out.push_back(Decode(bytes + i * step, fmt));
}

// Reads the chunk headers, then only the sample bytes: a clip's file is read at
// boot, where each copy of its bytes costs time and memory.
bool ReadSamples(const std::filesystem::path& path, WavSamples& out, std::string* error) {
    // Opened at the end so that tellg gives the file's size; readAt seeks before each read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return Fail(error, path, "cannot open the file");
    const std::streamoff fileSize = in.tellg();
    if (fileSize < 0)
        return Fail(error, path, "cannot tell the file's size");
    auto readAt = [&](size_t offset, void* to, size_t count) {
        in.seekg(static_cast<std::streamoff>(offset));
        // A count of zero succeeds without a read, as the buffer of an empty vector may be null.
        return count == 0 || static_cast<bool>(in.read(static_cast<char*>(to),
                                                       static_cast<std::streamsize>(count)));
    };
    WavLayout layout;
    if (!ScanChunks(readAt, static_cast<size_t>(fileSize), path, layout, error)) {
        // A failed read of the first 12 bytes is reported by ScanChunks as a wrong file type; the
        // stream's state tells the two apart, and the message is replaced.
        if (!in)
            return Fail(error, path, "cannot read the file");
        return false;
    }
    out.channels = layout.channels;
    out.sampleRate = layout.sampleRate;
    // Both vectors are emptied, as just one is filled below and `out` may hold an earlier file.
    out.pcm16.clear();
    out.samples.clear();
    const size_t values = layout.values;
    if (layout.IsPcm16()) {
        // Straight into the samples' own memory, swapped where the machine is big-endian.
        out.pcm16.resize(values);
        if (!readAt(layout.dataOffset, out.pcm16.data(), values * 2))
            return Fail(error, path, "cannot read the file");
        if constexpr (std::endian::native == std::endian::big) {
            for (int16_t& v : out.pcm16)
                v = static_cast<int16_t>(U16(reinterpret_cast<const unsigned char*>(&v)));
        }
        return true;
    }
    std::vector<unsigned char> bytes(values * static_cast<size_t>(layout.bits / 8));
    if (!readAt(layout.dataOffset, bytes.data(), bytes.size()))
        return Fail(error, path, "cannot read the file");
    DecodeInto(bytes.data(), values, layout, out.samples);
    return true;
}

}  // namespace

bool ParseWav(std::span<const unsigned char> file, const std::filesystem::path& path,
              WavLayout& out, std::string* error) {
    return ParseWav(file, {}, path, out, error);
}

bool ParseWav(std::span<const unsigned char> file, std::span<const unsigned char> head,
              const std::filesystem::path& path, WavLayout& out, std::string* error) {
    auto readAt = [&](size_t offset, void* to, size_t count) {
        if (offset > file.size() || count > file.size() - offset)
            return false;
        // `head` must be a copy of the file's start. A read is served from it only if it fits
        // whole: with 256 bytes of head, 8 bytes at offset 250 come from `file`.
        const bool inHead = offset <= head.size() && count <= head.size() - offset;
        std::memcpy(to, (inHead ? head.data() : file.data()) + offset, count);
        return true;
    };
    return ScanChunks(readAt, file.size(), path, out, error);
}

std::vector<float> DecodeWav(std::span<const unsigned char> file, const WavLayout& layout) {
    std::vector<float> out;
    const size_t step = static_cast<size_t>(layout.bits / 8);
    if (layout.dataOffset > file.size() || step == 0)
        return out;
    // Bounded again by the bytes really given, so a layout that promises more than `file` holds
    // does not read past its end.
    const size_t values = std::min(layout.values, (file.size() - layout.dataOffset) / step);
    DecodeInto(file.data() + layout.dataOffset, values, layout, out);
    return out;
}

bool ReadWav(const std::filesystem::path& path, WavSamples& out, std::string* error) {
    return ReadSamples(path, out, error);
}

bool ReadWav(const std::filesystem::path& path, WavData& out, std::string* error) {
    WavSamples read;
    if (!ReadSamples(path, read, error))
        return false;
    out.channels = read.channels;
    out.sampleRate = read.sampleRate;
    // A 16-bit file without samples also comes this way and leaves an empty vector.
    if (read.pcm16.empty()) {
        out.samples = std::move(read.samples);
    } else {
        out.samples.clear();
        out.samples.reserve(read.pcm16.size());
        for (int16_t v : read.pcm16)
            out.samples.push_back(v / 32768.0f);
    }
    return true;
}

bool WriteWav(const std::filesystem::path& path, const WavData& data, WavFormat format,
              std::string* error) {
    if (data.channels < 1 || data.channels > 2 || data.sampleRate <= 0)
        return Fail(error, path, "only mono or stereo with a positive rate can be written");
    // The temporary file sits beside the target ("a.wav.tmp" for "a.wav"), so the rename stays
    // within one directory, and an existing target is left alone until the new contents are
    // complete.
    std::filesystem::path temp = path;
    temp += ".tmp";
    WavWriter writer;
    if (!writer.Open(temp, data.channels, data.sampleRate, format, error))
        return false;
    // The result can be ignored here: the writer remembers a failure and Close returns it.
    writer.Write(data.samples);
    if (!writer.Close(error))
        return false;
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return Fail(error, path, "cannot replace the file");
    }
    return true;
}

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::filesystem::path& path, int channels, int sampleRate,
                     WavFormat format, std::string* error) {
    // Finishes the file of an earlier Open, so its header is completed before the members below
    // are overwritten.
    Close();
    if (channels < 1 || channels > 2 || sampleRate <= 0)
        return Fail(error, path, "only mono or stereo with a positive rate can be written");
    m_file = std::fopen(path.string().c_str(), "wb");
    if (!m_file)
        return Fail(error, path, "cannot create the file");
    m_path = path;
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_format = format;
    m_frames = 0;
    std::vector<unsigned char> header = Header(channels, sampleRate, format, 0);
    // On failure the file stays open but marked: Write refuses further samples, and Close still
    // has to release it.
    m_failed = std::fwrite(header.data(), 1, header.size(), m_file) != header.size();
    return !m_failed || Fail(error, path, "cannot write the file");
}

bool WavWriter::Write(std::span<const float> interleaved) {
    if (!m_file || m_failed)
        return false;
    // Only whole frames are written: 5 values in stereo give 2 frames, and the fifth value is
    // dropped, not kept for the next call.
    const size_t frames = interleaved.size() / m_channels;
    Encode(interleaved.first(frames * m_channels), m_format, m_scratch);
    if (std::fwrite(m_scratch.data(), 1, m_scratch.size(), m_file) != m_scratch.size())
        m_failed = true;
    m_frames += static_cast<int64_t>(frames);
    return !m_failed;
}

// Returns false if any step since Open failed, not just this one. With no file open there is
// nothing to report, so a second call returns true whatever the first returned.
bool WavWriter::Close(std::string* error) {
    if (!m_file)
        return true;
    std::vector<unsigned char> header = Header(m_channels, m_sampleRate, m_format, m_frames);
    if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
        m_failed = true;
    }
    // Closing flushes what is still buffered, so a full disk may show up only here.
    if (std::fclose(m_file) != 0)
        m_failed = true;
    m_file = nullptr;
    return !m_failed || Fail(error, m_path, "cannot write the file");
}

}  // namespace host

// WAV reading and writing, and clips made from files and memory.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "host/audio/AudioClip.h"
#include "host/audio/ClipFileMapping.h"
#include "host/audio/WavFile.h"
#include "host/core/Log.h"
#include "support/ExpectCheck.h"
#include "support/TestSupport.h"

using namespace host;

namespace {

// Checks WAV files on their way from bytes to playable clips. Test files come from WriteWav or are
// assembled byte by byte for layouts it is not asked to make, then go through ParseWav for the
// layout, ReadWav for the samples and AudioClip::Load for the clip. 16-bit data keeps its integers
// and is normally played from a mapping of the file; 24-bit and 8-bit data is decoded to floats.
// Later tests change files under live mappings, use up the mappings, and check error texts and
// clips built from memory.
TEST(WavFileTest, WriteThenReadGivesTheSamplesBack) {
    struct Case {
        WavFormat format;
        int channels;
        int rate;
        float tolerance;
    };
    // 16-bit samples step by 1/32768, so rounding may be off by half a step. Floats are stored as
    // they are and must come back exactly.
    const Case cases[] = {
        {WavFormat::Pcm16, 1, 22050, 0.5f / 32768.0f},
        {WavFormat::Pcm16, 2, 44100, 0.5f / 32768.0f},
        {WavFormat::Float32, 1, 48000, 0.0f},
        {WavFormat::Float32, 2, 11025, 0.0f},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        WavData in;
        in.channels = c.channels;
        in.sampleRate = c.rate;
        // Fills 999 frames; the lines below add the last one to make 1000.
        for (int i = 0; i < 999 * c.channels; ++i)
            in.samples.push_back(0.9f * std::sin(static_cast<float>(i) * 0.01f));
        in.samples.push_back(-1.0f);  // the extremes survive too
        // Completes the last frame: a stereo file gets one more value of 0.5, a mono file gets
        // none.
        in.samples.resize(in.samples.size() + static_cast<size_t>(c.channels) - 1, 0.5f);
        const auto file = dir.Path() / "clip.wav";
        std::string error;
        ASSERT_TRUE(WriteWav(file, in, c.format, &error)) << error;
        WavData out;
        ASSERT_TRUE(ReadWav(file, out, &error)) << error;
        EXPECT_EQ(out.channels, c.channels);
        EXPECT_EQ(out.sampleRate, c.rate);
        ASSERT_EQ(out.samples.size(), in.samples.size());
        EXPECT_EQ(out.Frames(), 1000);
        for (size_t i = 0; i < in.samples.size(); ++i)
            ASSERT_NEAR(out.samples[i], in.samples[i], c.tolerance) << i;

        AudioClipPtr clip = AudioClip::Load(file);
        ASSERT_TRUE(clip);
        // The clip is named after the file without its extension.
        EXPECT_EQ(clip->Name(), "clip");
        EXPECT_EQ(clip->Samples(), 1000);
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_FLOAT_EQ(clip->Length(), 1000.0f / static_cast<float>(c.rate));
    }
}

TEST(WavFileTest, ReadsOtherSampleFormats) {
    // A hand-made 24-bit stereo file and an 8-bit mono one.
    auto file = [](uint16_t bits, uint16_t channels, std::vector<unsigned char> data) {
        std::vector<unsigned char> b;
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            b.push_back(static_cast<unsigned char>(v));
            b.push_back(static_cast<unsigned char>(v >> 8));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<unsigned char>(t[i]));
        };
        tag("RIFF");
        // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format
        // chunk and 8 for the data header make 36, plus the data.
        u32(36 + static_cast<uint32_t>(data.size()));
        tag("WAVE");
        tag("fmt ");
        u32(16);
        // Format code 1 is integer PCM.
        u16(1);
        u16(channels);
        u32(8000);
        u32(8000u * channels * bits / 8);
        // Bytes per frame: two channels of 24 bits take 6. The rate field above is this times
        // 8000, or 48000 bytes a second.
        u16(static_cast<uint16_t>(channels * bits / 8));
        u16(bits);
        tag("data");
        u32(static_cast<uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        return b;
    };
    struct Case {
        std::vector<unsigned char> bytes;
        std::vector<float> expected;
    };
    // 24-bit samples are signed and little-endian, so 0x400000 over 2^23 is 0.5. 8-bit samples are
    // unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5 and 0 gives -1. These values are
    // exact in a float, which allows plain equality below.
    const Case cases[] = {
        {file(24, 2, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}), {0.5f, -0.5f}},
        {file(8, 1, {0x80, 0xC0, 0x00}), {0.0f, 0.5f, -1.0f}},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        const auto path = dir.Path() / "made.wav";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        WavData out;
        std::string error;
        ASSERT_TRUE(ReadWav(path, out, &error)) << error;
        EXPECT_EQ(out.sampleRate, 8000);
        EXPECT_EQ(out.samples, c.expected);
        // Only 16-bit files are kept as integers; these are decoded.
        WavSamples kept;
        ASSERT_TRUE(ReadWav(path, kept, &error)) << error;
        EXPECT_TRUE(kept.pcm16.empty());
        EXPECT_EQ(kept.samples, c.expected);
        AudioClipPtr clip = AudioClip::Load(path);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->IsPcm16());
        EXPECT_FALSE(clip->IsMapped());  // decoded once, the file let go
        EXPECT_EQ(clip->ToFloats(), c.expected);
    }
}

// Little-endian bytes of a hand-made WAV file.
struct Bytes {
    std::vector<unsigned char> b;
    // Takes 32 bits so that callers can pass wider arithmetic, but writes only the low 16.
    // Returning the object lets calls be chained in file order.
    Bytes& U16(uint32_t v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
        return *this;
    }
    // The low half goes first: 8000, or 0x1F40, becomes 40 1F 00 00.
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // Copies exactly four characters, so shorter tags need their padding, as in "fmt " with its
    // trailing space.
    Bytes& Tag(const char* t) {
        b.insert(b.end(), t, t + 4);
        return *this;
    }
    Bytes& Raw(const std::vector<unsigned char>& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk whose header declares `declared` bytes (its body's size unless given).
    Bytes& Chunk(const char* tag, const std::vector<unsigned char>& body, int64_t declared = -1) {
        // A negative size stands for "not given". Passing one makes the header disagree with the
        // body, which is how a truncated file is built.
        const uint32_t size = static_cast<uint32_t>(declared < 0 ? body.size() : declared);
        Tag(tag).U32(size).Raw(body);
        // The pad byte keeps the next chunk on an even offset and is not counted in the size. A
        // body of 3 bytes declares 3 but takes up 4.
        if (declared < 0 && (body.size() & 1))
            b.push_back(0);  // odd chunks are padded
        return *this;
    }
};

std::vector<unsigned char> FmtBody(uint16_t channels, uint16_t bits, bool extensible = false) {
    Bytes f;
    // 0xFFFE marks the extensible form, where the real format code comes later in the body.
    f.U16(extensible ? 0xFFFE : 1).U16(channels).U32(8000).U32(8000u * channels * bits / 8);
    f.U16(channels * bits / 8u).U16(bits);
    // The extension is 22 bytes: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // subformat. The mask is 4 (front centre) for mono and 3 (left and right) for stereo. The
    // subformat opens with the real code, 1 for PCM, and the rest is left zero here.
    if (extensible)
        f.U16(22).U16(bits).U32(channels == 1 ? 4 : 3).U16(1).Raw(std::vector<unsigned char>(14));
    return f.b;
}

// The declared size covers the WAVE tag and the chunks but not the 8 bytes before them, hence the
// 4.
std::vector<unsigned char> Riff(const Bytes& chunks) {
    Bytes file;
    file.Tag("RIFF").U32(static_cast<uint32_t>(4 + chunks.b.size())).Tag("WAVE").Raw(chunks.b);
    return file.b;
}

TEST(WavFileTest, SixteenBitFilesKeepTheirIntegersWhateverTheChunkLayout) {
    // Four 16-bit samples in little-endian order, including both ends of the range. Read as
    // stereo, the same bytes are two frames.
    const std::vector<unsigned char> four = {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80};
    const std::vector<int16_t> fourValues = {16384, -16384, 32767, -32768};
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        int channels;
        std::vector<int16_t> expected;
    };
    // Apart from the last, the cases must yield the same four integers, whatever surrounds them.
    // Data before format means nothing can be decoded until the chunks have been walked. The
    // filler chunk of kHeadBytes pushes the data past what a first read of the file would hold.
    // The truncated case declares 4000 bytes but has 8. In the last, a stereo frame takes 4 bytes,
    // so 6 bytes hold one frame and a remainder.
    const Case cases[] = {
        {"plain", Riff(Bytes().Chunk("fmt ", FmtBody(1, 16)).Chunk("data", four)), 1, fourValues},
        {"odd-sized chunk between",
         Riff(Bytes().Chunk("fmt ", FmtBody(1, 16)).Chunk("LIST", {1, 2, 3}).Chunk("data", four)),
         1, fourValues},
        {"data before format", Riff(Bytes().Chunk("data", four).Chunk("fmt ", FmtBody(1, 16))), 1,
         fourValues},
        {"data beyond the first bytes",
         Riff(Bytes()
                  .Chunk("fmt ", FmtBody(1, 16))
                  .Chunk("LIST", std::vector<unsigned char>(ClipFileMapping::kHeadBytes, 7))
                  .Chunk("data", four)),
         1, fourValues},
        {"extensible header", Riff(Bytes().Chunk("fmt ", FmtBody(2, 16, true)).Chunk("data", four)),
         2, fourValues},
        {"truncated data keeps what is there",
         Riff(Bytes().Chunk("fmt ", FmtBody(1, 16)).Chunk("data", four, 4000)), 1, fourValues},
        {"partial last frame dropped",
         Riff(Bytes()
                  .Chunk("fmt ", FmtBody(2, 16))
                  .Chunk("data", {0x00, 0x40, 0x00, 0xC0, 0x01, 0x00})),
         2,
         {16384, -16384}},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir.Path() / "made.wav";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<std::streamsize>(c.bytes.size()));
        std::string error;
        // Headers read from a copy of the file's first bytes, however many, give the same layout.
        WavLayout whole;
        ASSERT_TRUE(ParseWav(c.bytes, path, whole, &error)) << error;
        // The lengths cut the headers at awkward places: nothing, inside and just after the
        // 12-byte RIFF header, after the next chunk header at 20, and in a plain file after the
        // format body at 36 and at the data at 44. Where the copy ends, parsing has to go on from
        // the full bytes.
        for (size_t n : {size_t{0}, size_t{11}, size_t{12}, size_t{20}, size_t{36}, size_t{44},
                         c.bytes.size() - 1, c.bytes.size()}) {
            WavLayout fromHead;
            const std::span<const unsigned char> head(c.bytes.data(), std::min(n, c.bytes.size()));
            ASSERT_TRUE(ParseWav(c.bytes, head, path, fromHead, &error)) << n << ": " << error;
            EXPECT_EQ(fromHead.channels, whole.channels) << n;
            EXPECT_EQ(fromHead.sampleRate, whole.sampleRate) << n;
            EXPECT_EQ(fromHead.bits, whole.bits) << n;
            EXPECT_EQ(fromHead.dataOffset, whole.dataOffset) << n;
            EXPECT_EQ(fromHead.values, whole.values) << n;
        }
        // The type of the output picks the form: WavSamples keeps 16-bit integers, while WavData
        // below receives floats.
        WavSamples kept;
        ASSERT_TRUE(ReadWav(path, kept, &error)) << error;
        EXPECT_EQ(kept.channels, c.channels);
        EXPECT_EQ(kept.sampleRate, 8000);
        EXPECT_EQ(kept.pcm16, c.expected);
        EXPECT_TRUE(kept.samples.empty());
        EXPECT_EQ(kept.Frames(), static_cast<int64_t>(c.expected.size()) / c.channels);

        // Dividing by 32768 maps -32768 to exactly -1 and 32767 to just under 1. A float holds
        // each of these results exactly, so equality is a fair test.
        std::vector<float> asFloats;
        for (int16_t v : c.expected)
            asFloats.push_back(static_cast<float>(v) / 32768.0f);
        WavData decoded;
        ASSERT_TRUE(ReadWav(path, decoded, &error)) << error;
        EXPECT_EQ(decoded.samples, asFloats);

        AudioClipPtr clip = AudioClip::Load(path);
        ASSERT_TRUE(clip);
        EXPECT_TRUE(clip->IsPcm16());
        EXPECT_TRUE(clip->IsMapped());  // played from the file, not copied
        EXPECT_TRUE(clip->Floats().empty());
        EXPECT_EQ(clip->Samples(), kept.Frames());
        EXPECT_EQ(clip->ToFloats(), asFloats);
    }
}

TEST(WavFileTest, MappedClipsSurviveTheirFileChanging) {
    // A clip plays from its file's pages, so what happens to the file afterwards must not
    // crash it: a removed or replaced file keeps the old samples, and the part of a file cut
    // short in place plays as silence.
    constexpr int kFrames = 40000;  // many pages
    // The 12-byte RIFF header, 24 bytes of format chunk and 8 of data header.
    constexpr size_t kHeader = 44;  // plain 16-bit header: the data starts here
    // With 4096-byte pages this falls inside the fifth page. The rest of that page reads as zeros,
    // but on POSIX systems touching the mapped pages wholly past the end raises a bus error, so
    // both situations are covered.
    constexpr size_t kCutAt = 20000;
    WavData wav{1, 22050, {}};
    // The wave stays between 0.25 and 0.75, so a kept sample can't be mistaken for silence.
    for (int i = 0; i < kFrames; ++i)
        wav.samples.push_back(0.5f + 0.25f * std::sin(static_cast<float>(i) * 0.05f));
    struct Case {
        const char* what;
        void (*change)(const std::filesystem::path& file);
        size_t keptBytes;  // bytes of the file that still play as they were
        bool reportsCut;
    };
    // Removing or renaming over a file changes only its directory entry, and the mapped contents
    // live on. Resizing or truncating works on the mapped file itself, so data really goes away
    // and must be reported.
    const Case cases[] = {
        {"removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); },
         kHeader + kFrames * 2, false},
        {"replaced",
         [](const std::filesystem::path& f) {
             const auto other = f.parent_path() / "other.wav";
             std::ofstream(other, std::ios::binary) << "RIFF";
             std::filesystem::rename(other, f);
         },
         kHeader + kFrames * 2, false},
        {"cut short",
         [](const std::filesystem::path& f) { std::filesystem::resize_file(f, kCutAt); }, kCutAt,
         true},
        {"emptied", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }, 0,
         true},
    };
    testing_support::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own file, so one change cannot touch another case's clip.
        const auto file = dir.Path() / (std::string("music ") + c.what + ".wav");
        std::string error;
        ASSERT_TRUE(WriteWav(file, wav, WavFormat::Pcm16, &error)) << error;
        AudioClipPtr clip = AudioClip::Load(file);
        // Without a mapping the changes below would prove nothing, so the test stops here if the
        // clip was read instead.
        ASSERT_TRUE(clip && clip->IsMapped());
        const std::vector<float> before = clip->ToFloats();
        ASSERT_EQ(before.size(), static_cast<size_t>(kFrames));

        c.change(file);
        testing::internal::CaptureStderr();
        const std::vector<float> after = clip->ToFloats();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(after.size(), before.size());
        // Turns kept bytes into whole samples: a cut at 20000 leaves (20000 - 44) / 2 = 9978. The
        // comparison comes first because the sizes are unsigned, and 0 - 44 would wrap to a huge
        // count.
        const size_t kept = c.keptBytes > kHeader ? (c.keptBytes - kHeader) / 2 : 0;
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], i < kept ? before[i] : 0.0f) << "sample " << i;
        if (c.reportsCut) {
            EXPECT_NE(said.find("[error] " + file.string() + ": the file was cut short"),
                      std::string::npos)
                << said;
        } else {
            EXPECT_EQ(said, "");
        }
        // A later read of the same lost part says nothing new.
        testing::internal::CaptureStderr();
        EXPECT_EQ(clip->ToFloats(), after);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(WavFileTest, ClipsThatCannotBeMappedAreReadInstead) {
    // The mappings the guard watches are limited; clips beyond them read their file.
    testing_support::TempDir dir;
    const auto file = dir.Path() / "many.wav";
    WavData wav{2, 8000, {}};
    // 2000 values in two channels make 1000 frames.
    for (int i = 0; i < 2000; ++i)
        wav.samples.push_back(static_cast<float>(i % 200) / 256.0f - 0.4f);
    std::string error;
    ASSERT_TRUE(WriteWav(file, wav, WavFormat::Pcm16, &error)) << error;
    std::vector<AudioClipPtr> clips;
    AudioClipPtr read;
    // Holding on to the mapped clips keeps their mappings in use, so the limit is reached in the
    // end. The loop stops at the first clip that was read instead, and the cap of 2000 keeps it
    // finite if there is no limit.
    while (!read && clips.size() < 2000) {
        AudioClipPtr clip = AudioClip::Load(file);
        ASSERT_TRUE(clip);
        if (clip->IsMapped())
            clips.push_back(std::move(clip));
        else
            read = std::move(clip);
    }
    ASSERT_TRUE(read) << "every clip was mapped";
    ASSERT_FALSE(clips.empty());
    EXPECT_TRUE(read->IsPcm16());
    EXPECT_EQ(read->Samples(), 1000);
    EXPECT_EQ(read->Channels(), 2);
    // How a clip is backed must not show in its sound.
    EXPECT_EQ(read->ToFloats(), clips.front()->ToFloats());
    // Once mappings are let go, clips map again.
    clips.clear();
    AudioClipPtr again = AudioClip::Load(file);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->IsMapped());
    EXPECT_EQ(again->ToFloats(), read->ToFloats());
}

TEST(WavFileTest, ProblemsNameTheFile) {
    testing_support::TempDir dir;
    const auto junk = dir.Path() / "junk.wav";
    // The 12-byte header is well formed, but the 4 bytes after it are too few for a chunk header,
    // so no format or data can be found.
    std::ofstream(junk) << "RIFF1234WAVEjunk";
    const auto missing = dir.Path() / "missing.wav";
    for (const auto& path : {junk, missing}) {
        WavData out;
        std::string error;
        EXPECT_FALSE(ReadWav(path, out, &error));
        EXPECT_EQ(error.rfind(path.string(), 0), 0u) << error;
    }
    // Parsed from a copy of its first bytes, a bad file gives the same error.
    const std::string junkText = "RIFF1234WAVEjunk";
    // The span only points into the string, which must outlive the parsing below.
    const std::span<const unsigned char> junkBytes(
        reinterpret_cast<const unsigned char*>(junkText.data()), junkText.size());
    std::string whole;
    WavLayout layout;
    EXPECT_FALSE(ParseWav(junkBytes, junk, layout, &whole));
    EXPECT_EQ(whole.rfind(junk.string(), 0), 0u) << whole;
    // The error must not depend on how much was copied: none, part of the header, just the header,
    // or the whole file.
    for (size_t n : {size_t{0}, size_t{4}, size_t{12}, junkBytes.size()}) {
        std::string fromHead;
        EXPECT_FALSE(ParseWav(junkBytes, junkBytes.first(n), junk, layout, &fromHead));
        EXPECT_EQ(fromHead, whole) << n;
    }
    std::string error;
    // The folder "nowhere" was not created, so the file cannot be opened for writing.
    EXPECT_FALSE(WriteWav(dir.Path() / "nowhere" / "x.wav", WavData{1, 44100, {0.0f}},
                          WavFormat::Pcm16, &error));
    EXPECT_NE(error.find("x.wav"), std::string::npos);
}

TEST(WavFileTest, ClipsFromMemoryCheckTheirShape) {
    // Interleaved left and right, so four values make two stereo frames.
    const int16_t pcm[] = {16384, -16384, 0, 32767};
    AudioClipPtr stereo = AudioClip::CreatePcm16("pcm", 2, 22050, pcm);
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->Samples(), 2);
    EXPECT_TRUE(stereo->IsPcm16());
    EXPECT_EQ(stereo->ToFloats(), (std::vector<float>{0.5f, -0.5f, 0.0f, 32767 / 32768.0f}));
    // Made by code, not read from a file: a bad shape is a programmer error.
    AudioClipPtr bad;
    // Three samples fill one whole frame of three channels, so the channel count is the only thing
    // wrong. The assignment sits inside the check, and "bad" staying null shows that no clip came
    // out.
    EXPECT_HOST_CHECK_FAILS(bad = AudioClip::Create("bad", 3, 44100, {0, 0, 0}),
                            "audio clip 'bad' not made: needs 1 or 2 channels");
    EXPECT_EQ(bad, nullptr);
    // One channel and one sample are fine here; only the rate of 0 breaks the rule.
    EXPECT_HOST_CHECK_FAILS(bad = AudioClip::Create("bad", 1, 0, {0}), "a positive rate");
    EXPECT_EQ(bad, nullptr);
}

}  // namespace

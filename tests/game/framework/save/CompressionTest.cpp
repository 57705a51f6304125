/*
 * Checks the Base64 codec and the gzip layer built on it, with known vectors, damaged input and
 * the size limit. CompressStringGZip gives a gzip stream as Base64 text, and DecompressStringGZip
 * undoes both steps, returning nullopt and filling the optional error text when either fails.
 * Damaged streams are made from GZip output and encoded again with Base64Encode, so the Base64
 * step passes and the gzip checks are the ones tested. Each thread keeps its compressor state
 * between calls, so one test compares a reused state with a fresh one.
 */
#include "game/framework/save/Compression.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "game/framework/save/Base64.h"

namespace OBCore {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // RFC 4648, section 10.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xFB\xFF\xBF", 3), "+/+/"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64Encode(bytes), text);
        EXPECT_EQ(Base64Decode(text), bytes);
    }
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
}

TEST(Base64, RefusesAnythingButCanonicalText) {
    // Canonical means one text for each byte string. "Zh==" would give the same byte as "Zg==", as
    // they differ only in the four bits that padding leaves unused; "Zm9=" likewise has one of its
    // two unused bits set.
    const char* refused[] = {
        "Zg",          // no padding
        "Zg=",         // short padding
        "Zg===",       // length
        "Z===",        // too much padding
        "====",        //
        "=Zg=",        // padding first
        "Zg==Zg==",    // padding inside
        "Zm9v YmFy",   // space
        "Zm9v\nYmFy",  // line break
        "Zm9-YmFy",    // URL alphabet
        "Zm9_YmFy",    //
        "Zm9*YmFy",    //
        "Zh==",        // unused bits set
        "Zm9=",        //
    };
    for (const char* text : refused)
        EXPECT_EQ(Base64Decode(text), std::nullopt) << text;
}

TEST(Compression, WritesGzipStreams) {
    const std::optional<std::string> base64 = Compression::CompressStringGZip("{\"a\":1}");
    ASSERT_TRUE(base64);
    const std::optional<std::string> gzip = Base64Decode(*base64);
    ASSERT_TRUE(gzip);
    // RFC 1952: magic 1f 8b, method 8 (deflate).
    ASSERT_GE(gzip->size(), 18u);
    // The 18 bytes required above are the ten-byte header and the eight-byte trailer, so the
    // substr is within range.
    EXPECT_EQ(gzip->substr(0, 3), "\x1F\x8B\x08");
    EXPECT_EQ(Compression::DecompressStringGZip(*base64), "{\"a\":1}");
}

TEST(Compression, RoundTripsAnyBytes) {
    std::string binary;
    // The product stays below 2^31 for every i, so the int does not overflow. The bytes include
    // zeros, which would cut short anything treated as a C string.
    for (int i = 0; i < 100000; ++i)
        binary.push_back(static_cast<char>((i * 7919) >> 3));
    for (const std::string& text : {std::string(), std::string("x"), binary}) {
        const std::optional<std::string> base64 = Compression::CompressStringGZip(text);
        ASSERT_TRUE(base64);
        EXPECT_EQ(Compression::DecompressStringGZip(*base64), text);
    }
}

TEST(Compression, AReusedStreamWritesWhatAFreshOneWould) {
    // Each thread keeps its deflate state between calls: a stream after a
    // large one must carry nothing over, on this thread or another.
    std::string large(200000, 'a');
    // Changing every seventh letter keeps the text from being one long run, so the compressor has
    // varied matches to remember.
    for (size_t i = 0; i < large.size(); i += 7)
        large[i] = static_cast<char>('a' + i % 26);
    std::optional<std::string> first, other;
    // A new thread starts with no kept state, so this is the fresh result. The join comes before
    // `first` is read.
    std::thread([&] { first = Compression::GZip("{\"level\":12}"); }).join();
    // Uses this thread's state on the large text, so the next call has something it could wrongly
    // carry over.
    ASSERT_TRUE(Compression::GZip(large));
    const std::optional<std::string> again = Compression::GZip("{\"level\":12}");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(Compression::GUnzip(*again, Compression::MAX_DECOMPRESSED_BYTES), "{\"level\":12}");
}

TEST(Compression, ReadsStreamsOfOtherWriters) {
    // Made with the gzip tool: plain, with a file name in the header, and two members in a row.
    const std::pair<const char*, const char*> streams[] = {
        {"H4sIAAAAAAACA6tWKijKTy9KLS6Oz03MS0xPLYrPSS1LzVGysqgFAA7SKeIcAAAA",
         "{\"progress_manager_level\":8}"},
        {"H4sICO83K2sAA2hlbGxvLnR4dADLSM3JyQcAhqYQNgUAAAA=", "hello"},
        {"H4sIAAAAAAAAA8tIzcnJVwAA9vmB7QYAAAAfiwgAAAAAAAADK88vykkBAEMRdzoFAAAA", "hello world"},
    };
    // The optional header name has to be skipped, and members in a row give their texts joined, as
    // in "hello world".
    for (const auto& [base64, text] : streams)
        EXPECT_EQ(Compression::DecompressStringGZip(base64), text);
}

TEST(Compression, RefusesDamagedStreams) {
    const std::string gzip = *Compression::GZip("a payload long enough to be worth damaging");
    std::string badCrc = gzip;
    // size - 6 lies in the four CRC bytes that come before the four length bytes.
    badCrc[badCrc.size() - 6] ^= 0x01;
    std::string badData = gzip;
    // Index 12 is past the ten-byte header, so the damage is in the deflate data.
    badData[12] ^= 0x55;
    // Cutting three bytes leaves the CRC whole and the length incomplete. The zlib text needs its
    // explicit length because it contains zero bytes. "junk" is refused although a second gzip
    // member would be read.
    const std::pair<const char*, std::string> damaged[] = {
        {"empty", ""},
        {"not gzip", "just some text, no header"},
        {"zlib wrapper", std::string("\x78\x9C\x03\x00\x00\x00\x00\x01", 8)},
        {"header only", gzip.substr(0, 10)},
        {"no trailer", gzip.substr(0, gzip.size() - 8)},
        {"half a trailer", gzip.substr(0, gzip.size() - 3)},
        {"bad CRC", badCrc},
        {"bad deflate data", badData},
        {"trailing garbage", gzip + "junk"},
    };
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_EQ(Compression::DecompressStringGZip(Base64Encode(bytes), &error), std::nullopt);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_EQ(Compression::DecompressStringGZip("not base64!", &error), std::nullopt);
    // The message tells which step failed: here the text never reaches the gzip reader.
    EXPECT_NE(error.find("Base64"), std::string::npos);
}

TEST(Compression, RefusesPayloadsThatInflatePastTheLimit) {
    const std::size_t limit = Compression::MAX_DECOMPRESSED_BYTES;
    const std::string atLimit = *Compression::CompressStringGZip(std::string(limit, ' '));
    // One byte over the limit. Spaces deflate to about 16 KB, or about 22 KB as Base64, which is
    // under the bound of 33554 checked below.
    const std::string bomb = *Compression::CompressStringGZip(std::string(limit + 1, ' '));
    // A bomb is small: about a thousandth of what it inflates to.
    EXPECT_LT(bomb.size(), limit / 500);
    std::string error;
    EXPECT_EQ(Compression::DecompressStringGZip(bomb, &error), std::nullopt);
    // The limit is spelled out in the message, so a change of MAX_DECOMPRESSED_BYTES must be made
    // here too.
    EXPECT_NE(error.find("more than 16777216 bytes"), std::string::npos) << error;
    const std::optional<std::string> inflated = Compression::DecompressStringGZip(atLimit);
    ASSERT_TRUE(inflated);
    // The limit is inclusive: a payload of exactly that size is still read whole.
    EXPECT_EQ(inflated->size(), limit);
}

}  // namespace
}  // namespace OBCore

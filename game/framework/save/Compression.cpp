#include "game/framework/save/Compression.h"

#include <zlib.h>

#include <limits>

#include "game/framework/save/Base64.h"

namespace OBCore {

namespace {

// windowBits for deflate/inflate: 15 (the largest window) plus 16 for a gzip wrapper.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemLevel = 8;

std::optional<std::string> Fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return std::nullopt;
}

bool FitsZlib(std::size_t size) {
    return size <= std::numeric_limits<uInt>::max();
}

// The deflate state is a few hundred kilobytes. Allocating and faulting it in
// for every save cost more than compressing a bucket, so each thread keeps
// one and resets it between streams; a reset stream writes the same bytes as
// a fresh one.
class Deflater {
public:
    Deflater() = default;
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    ~Deflater() {
        if (m_ready)
            deflateEnd(&m_zs);
    }

    // A stream ready for a new gzip member, or nullptr when zlib has no memory.
    z_stream* Begin() {
        if (m_ready && deflateReset(&m_zs) == Z_OK)
            return &m_zs;
        if (m_ready)
            deflateEnd(&m_zs);
        m_zs = z_stream{};
        m_ready = deflateInit2(&m_zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemLevel,
                               Z_DEFAULT_STRATEGY) == Z_OK;
        return m_ready ? &m_zs : nullptr;
    }

private:
    z_stream m_zs{};
    bool m_ready = false;
};

thread_local Deflater t_deflater;

}  // namespace

std::optional<std::string> Compression::GZip(std::string_view bytes) {
    if (!FitsZlib(bytes.size()))
        return std::nullopt;
    z_stream* zs = t_deflater.Begin();
    if (!zs)
        return std::nullopt;
    std::string out(deflateBound(zs, static_cast<uLong>(bytes.size())), '\0');
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs->avail_in = static_cast<uInt>(bytes.size());
    zs->next_out = reinterpret_cast<Bytef*>(out.data());
    zs->avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for the whole stream, so one call finishes it.
    const int rc = deflate(zs, Z_FINISH);
    const std::size_t written = zs->total_out;
    if (rc != Z_STREAM_END)
        return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<std::string> Compression::GUnzip(std::string_view gzip, std::size_t maxBytes,
                                               std::string* error) {
    if (!FitsZlib(gzip.size()))
        return Fail(error, "compressed data too large");
    z_stream zs{};
    if (inflateInit2(&zs, kGzipWindowBits) != Z_OK)
        return Fail(error, "cannot start zlib");
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    zs.avail_in = static_cast<uInt>(gzip.size());

    std::string out;
    char chunk[64 * 1024];
    std::optional<std::string> problem;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = sizeof chunk - zs.avail_out;
        if (produced > maxBytes - out.size()) {
            problem = "inflates to more than " + std::to_string(maxBytes) + " bytes";
            break;
        }
        out.append(chunk, produced);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0)
                break;
            // RFC 1952: a gzip file may hold several members in a row.
            if (inflateReset(&zs) != Z_OK) {
                problem = "cannot restart zlib";
                break;
            }
            continue;
        }
        if (rc == Z_OK)
            continue;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
            problem = "gzip stream is truncated";
        } else {
            problem = std::string("not a valid gzip stream") + (zs.msg ? ": " : "") +
                      (zs.msg ? zs.msg : "");
        }
        break;
    }
    inflateEnd(&zs);
    if (problem)
        return Fail(error, *problem);
    return out;
}

std::optional<std::string> Compression::CompressStringGZip(std::string_view text) {
    std::optional<std::string> gzip = GZip(text);
    if (!gzip)
        return std::nullopt;
    return Base64Encode(*gzip);
}

std::optional<std::string> Compression::DecompressStringGZip(std::string_view base64,
                                                             std::string* error) {
    std::optional<std::string> gzip = Base64Decode(base64);
    if (!gzip)
        return Fail(error, "data is not valid Base64");
    return GUnzip(*gzip, MAX_DECOMPRESSED_BYTES, error);
}

}  // namespace OBCore

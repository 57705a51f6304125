#pragma once
// Gzip (RFC 1952) plus Base64: the form in which a bucket's inner JSON text is stored.
// Decompression is bounded, so a small hostile entry cannot inflate into gigabytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace OBCore {

class Compression {
public:
    // Most bytes a stored payload may inflate to; anything larger is refused as corrupt.
    static constexpr std::size_t MAX_DECOMPRESSED_BYTES = std::size_t{16} << 20;

    // Base64 text of the gzip stream of `text`'s bytes (UTF-8); none only if zlib fails
    // (out of memory).
    static std::optional<std::string> CompressStringGZip(std::string_view text);

    // The inverse: Base64-decodes `base64` (strictly), inflates the gzip stream (one member or
    // several in a row; CRC and length checked) and returns its bytes as text. None when any
    // step fails or the result would pass MAX_DECOMPRESSED_BYTES; `error` (when given) then
    // says why.
    static std::optional<std::string> DecompressStringGZip(std::string_view base64,
                                                           std::string* error = nullptr);

    // The raw steps, for callers that hold bytes rather than Base64 text.
    static std::optional<std::string> GZip(std::string_view bytes);
    static std::optional<std::string> GUnzip(std::string_view gzip, std::size_t maxBytes,
                                             std::string* error = nullptr);
};

}  // namespace OBCore

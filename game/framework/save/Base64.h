#pragma once
// Base64 with the standard alphabet and padding, no line breaks (RFC 4648, section 4): the
// text form of a bucket's compressed data.

#include <optional>
#include <string>
#include <string_view>

namespace OBCore {

// The Base64 text of `bytes`.
std::string Base64Encode(std::string_view bytes);

// The bytes that `text` encodes, or none unless it is canonical Base64: only the standard
// alphabet, a length that is a multiple of four, at most two "=" and only at the end, and
// zero bits in the unused part of the last character. Whitespace is refused too.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace OBCore

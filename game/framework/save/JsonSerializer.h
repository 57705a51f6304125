#pragma once
// The save store's own JSON writer and reader. Their rules are part of the saved format, so
// they are fixed here rather than left to a library:
//   writer: members separated by ", ", key and value by ":"; strings escaped to pure ASCII
//           (\" \\ \b \f \n \r \t, other codes outside 32..126 as \u plus four lower-case hex
//           digits of the UTF-16 code unit); numbers as 64-bit floats with at most 15
//           significant digits ("0.100000001490116" for the 32-bit float 0.1).
//   reader: numbers typed by their text: with a "." (or an exponent) a 32-bit float; without,
//           up to 9 characters a 32-bit integer, 10 or 11 characters a 32-bit integer when the
//           magnitude is below 2^31 and a 64-bit one otherwise, 12 and more a 64-bit integer.
// Used by the buckets (BucketBase) for both the outer entry and the inner data object.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/framework/save/JsonValue.h"

namespace OBCore {

class JsonSerializer {
public:
    // Token codes of the reader.
    static constexpr int TOKEN_NONE = 0;
    static constexpr int TOKEN_CURLY_OPEN = 1;
    static constexpr int TOKEN_CURLY_CLOSE = 2;
    static constexpr int TOKEN_SQUARED_OPEN = 3;
    static constexpr int TOKEN_SQUARED_CLOSE = 4;
    static constexpr int TOKEN_COLON = 5;
    static constexpr int TOKEN_COMMA = 6;
    static constexpr int TOKEN_STRING = 7;
    static constexpr int TOKEN_NUMBER = 8;
    static constexpr int TOKEN_TRUE = 9;
    static constexpr int TOKEN_FALSE = 10;
    static constexpr int TOKEN_NULL = 11;

    // Initial capacity of the writer's output.
    static constexpr std::size_t BUILDER_CAPACITY = 2000;
    // Deepest nesting of arrays and objects either side accepts; hostile input must not
    // exhaust the stack. Saved data nests two levels.
    static constexpr int MAX_DEPTH = 256;

    // The JSON text of `value`, or none when it holds a number without a JSON form (NaN,
    // infinity) or nests deeper than MAX_DEPTH. Invalid UTF-8 in strings is written as U+FFFD.
    static std::optional<std::string> JsonEncode(const JsonValue& value);
    // The same for an object, without copying it into a JsonValue first.
    static std::optional<std::string> JsonEncode(const Hashtable& table);

    // The value that `json` (UTF-8) holds, or none on any syntax error (also when anything but
    // whitespace follows the value).
    static JsonValue JsonDecode(std::string_view json);
    // As above; `success` tells a decoded null apart from a failure.
    static JsonValue JsonDecode(std::string_view json, bool& success);
    // Reads the bytes as ASCII: a byte above 127 stands for "?".
    static JsonValue JsonDecode(std::span<const std::uint8_t> json);
};

}  // namespace OBCore

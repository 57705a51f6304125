// libFuzzer target for the save store's JSON reader: any bytes are decoded
// (as UTF-8 text and through the byte overload). Whatever the reader accepts
// must be writable, and the writer's output must read back and settle: after
// one more round (where integers too long for the writer's 15 digits become
// floats, and -0 becomes 0) writing again gives the same text. A break of
// either rule aborts, so libFuzzer reports it.
//
//   json_serializer_fuzz -dict=fuzz/save.dict fuzz/corpus/json_serializer

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/framework/save/JsonSerializer.h"

namespace {

using OBCore::JsonSerializer;

// The text decoded and written again; aborts when either step fails.
std::string RoundTrip(std::string_view text) {
    bool ok = false;
    OBCore::JsonValue value = JsonSerializer::JsonDecode(text, ok);
    if (!ok)
        std::abort();  // the writer's own output did not read back
    std::optional<std::string> written = JsonSerializer::JsonEncode(value);
    if (!written)
        std::abort();  // a value the reader made has no written form
    return *written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    JsonSerializer::JsonDecode(std::span<const std::uint8_t>(data, size));

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    OBCore::JsonValue value = JsonSerializer::JsonDecode(text, ok);
    if (!ok)
        return 0;
    std::optional<std::string> first = JsonSerializer::JsonEncode(value);
    if (!first)
        std::abort();  // a value the reader made has no written form
    const std::string second = RoundTrip(*first);
    if (RoundTrip(second) != second)
        std::abort();  // the written form does not settle
    return 0;
}

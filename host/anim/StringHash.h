#pragma once
// The fixed string-to-hash function used for animation state names (short
// name hashes) and anywhere else a name is compared by number.
//
// It is 32-bit FNV-1a over the UTF-8 bytes of the text (offset basis
// 2166136261, prime 16777619), read as a signed 32-bit integer (two's
// complement). The value is the same on every machine, build and run, so a
// hash may be stored in data files. StringToHash("") is -2128831035.

#include <cstdint>
#include <string_view>

namespace host {

constexpr int32_t StringToHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

}  // namespace host

/*
 * Packs three bytes into 24 bits and writes them as four symbols of six bits, and reverses this
 * through a table built from the same alphabet. Both directions work group by group from the
 * front, and only the last group may be padded. Decoding gives either the whole result or none,
 * never a part.
 */
#include "game/framework/save/Base64.h"

#include <array>
#include <cstdint>

namespace OBCore {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    // Stops at 64 to leave out the array's terminating null, so a zero byte in the text stays
    // invalid.
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for each group of three bytes, begun or full: 4 bytes give (4 + 2) / 3 * 4 =
    // 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) {
        // Without the step through unsigned char, a byte above 0x7F could be sign-extended and
        // spoil the higher bits of the group.
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k]));
    };
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits. The single byte 0x4D makes 0x4D0000, whose first two
        // symbols are 19 and 16: "TQ==".
        const std::uint32_t n = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    // Padding is counted at the very end only; an "=" anywhere else is looked up as a symbol and
    // refused by the table.
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const std::size_t symbols = last ? 4 - padding : 4;
        std::uint32_t n = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint8_t v = 0;
            if (k < symbols) {
                v = kDecode[static_cast<unsigned char>(text[i + k])];
                if (v == kInvalid)
                    return std::nullopt;
            }
            n = (n << 6) | v;
        }
        out.push_back(static_cast<char>(n >> 16));
        if (symbols >= 3)
            out.push_back(static_cast<char>((n >> 8) & 0xFF));
        if (symbols == 4)
            out.push_back(static_cast<char>(n & 0xFF));
        // Bits beyond the last whole byte must be zero, so each byte string has one text.
        if (symbols == 2 && (n & 0xFFFF) != 0)
            return std::nullopt;
        // "TWE=" makes 0x4D6100 and passes; "TWF=" makes 0x4D6140 and is refused, as it would give
        // the same two bytes.
        if (symbols == 3 && (n & 0xFF) != 0)
            return std::nullopt;
    }
    return out;
}

}  // namespace OBCore

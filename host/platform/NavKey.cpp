/*
 * Maps menu keys to script names and back by linear search of one table, so both directions agree
 * on the same pairs.
 */
#include "host/platform/NavKey.h"

#include <array>
#include <utility>

namespace host {

namespace {
constexpr std::array<std::pair<NavKey, std::string_view>, 7> kNames = {{
    {NavKey::Up, "up"},
    {NavKey::Down, "down"},
    {NavKey::Left, "left"},
    {NavKey::Right, "right"},
    {NavKey::Next, "next"},
    {NavKey::Previous, "previous"},
    {NavKey::Submit, "submit"},
}};
}  // namespace

std::string_view NavKeyName(NavKey key) {
    for (const auto& [k, name] : kNames) {
        if (k == key)
            return name;
    }
    // Only a key without a row in kNames gets here; NavKeyFromName turns "?" into nullopt.
    return "?";
}

std::optional<NavKey> NavKeyFromName(std::string_view name) {
    for (const auto& [k, n] : kNames) {
        if (n == name)
            return k;
    }
    return std::nullopt;
}

}  // namespace host

#pragma once
// The keys that move through a menu and activate its controls, as the window
// reads them from the keyboard (arrows, Tab, Enter, Space while a menu is
// open) and a game controller (its pad and face buttons), and as an input
// script replays them.

#include <optional>
#include <string_view>

namespace host {

enum class NavKey { Up, Down, Left, Right, Next, Previous, Submit };

// The name of a key in input scripts: "up", "down", "left", "right", "next", "previous",
// "submit".
std::string_view NavKeyName(NavKey key);
// The key of a name; none for a name that is not one.
std::optional<NavKey> NavKeyFromName(std::string_view name);

}  // namespace host

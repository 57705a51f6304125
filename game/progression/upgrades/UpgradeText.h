#pragma once
// The small text formats of upgrade labels and the offline-earnings popup:
// composite formats with one argument ("Level {0}"), custom number formats
// for whole numbers ("#,##0") and the short form of a float value.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/progression/CompositeFormat.h"

namespace OBGameplay {

// `value` in a custom number format: the run of '#', '0', ',' and '.' is
// the number (a ',' before the point groups thousands, '0's give the least
// digits, '0's or '#'s after the point the decimals); text around it is
// kept. An empty format, or one without a digit placeholder, gives the plain digits.
std::string FormatWholeNumber(int64_t value, std::string_view format);

// The shortest text that reads back as the same float ("2.5", "10", "1e+20").
std::string FormatFloatShort(float value);

}  // namespace OBGameplay

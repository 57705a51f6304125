#pragma once
// Composite formats with one argument, as the progression widgets' labels
// write them ("Level {0}", "{0} pts").

#include <string>
#include <string_view>

namespace OBGameplay {

// `format` with every "{0}" (or "{0:...}", whose options are ignored)
// replaced by `argument`; "{{" and "}}" stand for single braces.
std::string FormatComposite(std::string_view format, std::string_view argument);

}  // namespace OBGameplay

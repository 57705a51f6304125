#pragma once
// Escaping text for links built by the settings popup (e-mail subjects and
// bodies): UTF-8 percent-encoding.

#include <string>
#include <string_view>

namespace OBUserInterface {

// Percent-encodes every byte except letters, digits and "-_.~", writing a
// space as "+" (the form encoding of web addresses).
std::string EscapeURL(std::string_view text);
// EscapeURL with every space written as "%20", as mail links need. A "+" of
// the text itself stays "%2B".
std::string MyEscapeURL(std::string_view url);

}  // namespace OBUserInterface

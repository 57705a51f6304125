#pragma once
// Rich-text markup of UI texts: <b>bold</b>, <i>italic</i>,
// <color=#FF8800>colour</color> (also #RRGGBBAA, quoted values and the names
// red, green, blue, white, black, yellow, cyan, magenta, grey, gray, orange,
// clear) and <size=40>size</size>. Tags nest; a closing tag closes the
// innermost open tag of its kind. A tag that is malformed, unknown, or closes
// nothing is kept as literal text; tags left open run to the end.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Math.h"

namespace host {

// How a piece of text is drawn.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Color> colour;  // set by a colour tag; none: the text's own colour
    int size = 14;                // font size in canvas units
    bool operator==(const TextStyle&) const = default;
};

// A piece of text in one style, without markup.
struct TextSpan {
    std::string text;
    TextStyle style;
    bool operator==(const TextSpan&) const = default;
};

// Splits `text` into styled spans, starting from `base`. Adjacent spans of
// the same style are merged; empty spans are dropped.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base);

// The whole text as one span in `base` (markup kept as it stands).
std::vector<TextSpan> PlainTextSpans(std::string_view text, const TextStyle& base);

}  // namespace host

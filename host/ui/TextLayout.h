#pragma once
// Lays styled text out in a rectangle: words wrap at spaces (a word longer
// than a line stays whole), '\n' breaks lines, lines of mixed sizes share a
// baseline, and the block is aligned by a nine-way anchor. Headless: it only
// measures.

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Math.h"
#include "host/ui/RichText.h"

namespace host {

class Font;

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A piece of one line, ready to draw.
struct TextRun {
    std::string text;
    TextStyle style;
    // Top-left corner of the run's box in the text's local rect space
    // (canvas units, pivot at 0, y up); the box is Font::BoxHeight(size) high.
    Vector2 origin;
    float width = 0;
    int line = 0;  // index of its line
};

struct TextLayoutSettings {
    Rect rect;  // the local rect to fill
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;          // wrap at the rect's width
    bool truncate = false;     // drop lines that pass the rect's bottom
    float lineSpacing = 1.0f;  // multiplies the line height
};

struct TextLayoutResult {
    std::vector<TextRun> runs;
    Vector2 extent;  // width of the widest line, height of all lines
    int lineCount = 0;
    bool fits = true;  // everything lies inside the rect
};

// Lays `spans` out with `font`.
TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const Font& font,
                            const TextLayoutSettings& settings);

}  // namespace host

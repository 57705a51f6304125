/*
 * Styled spans pass through four stages here: Tokenize cuts them into words, spaces and breaks,
 * BreakLines gathers these into lines, and LayoutText merges each line into measured runs and then
 * places them from the anchor. Token widths only decide where lines wrap; the widths used for
 * alignment come from measuring the merged runs. Tokens point at the styles inside the caller's
 * spans, so the spans must stay unchanged until the runs have copied those styles. With y pointing
 * up, lines are placed by stepping y downwards.
 */
#include "host/ui/TextLayout.h"

#include <algorithm>

#include "host/ui/Font.h"

namespace host {
namespace {

constexpr float kSlack = 0.01f;  // rounding room when comparing with the rect

// A Break carries no width, and its style sets the size of the line it opens.
struct Token {
    enum class Kind { Word, Space, Break } kind;
    std::string text;
    const TextStyle* style;
    float width = 0;
};

struct Line {
    std::vector<Token> tokens;
    float width = 0;
    int baseSize = 14;  // size of an empty line
};

// Cuts each span separately, so a word written across two styles becomes two tokens. "a  b\n"
// gives Word "a", one Space holding both blanks, Word "b" and a Break. Each pass takes at least
// one character, so the loop ends.
std::vector<Token> Tokenize(const std::vector<TextSpan>& spans, const Font& font) {
    std::vector<Token> tokens;
    for (const TextSpan& span : spans) {
        const std::string& s = span.text;
        size_t i = 0;
        while (i < s.size()) {
            Token t{Token::Kind::Word, {}, &span.style};
            size_t j = i;
            if (s[i] == '\n') {
                t.kind = Token::Kind::Break;
                j = i + 1;
            } else if (s[i] == ' ') {
                t.kind = Token::Kind::Space;
                while (j < s.size() && s[j] == ' ')
                    ++j;
            } else {
                while (j < s.size() && s[j] != ' ' && s[j] != '\n')
                    ++j;
            }
            t.text = s.substr(i, j - i);
            if (t.kind != Token::Kind::Break)
                t.width = font.MeasureWidth(t.text, t.style->size, t.style->bold, t.style->italic);
            tokens.push_back(std::move(t));
            i = j;
        }
    }
    return tokens;
}

void TrimTrailingSpaces(Line& line) {
    while (!line.tokens.empty() && line.tokens.back().kind == Token::Kind::Space) {
        line.width -= line.tokens.back().width;
        line.tokens.pop_back();
    }
}

// Moves the tokens into lines, leaving the input vector's entries hollow. There is at least one
// line from the start, so lines.back() is valid even without tokens. With a rect 100 wide, a word
// of 60, a space of 5 and a word of 50 make 115, so the second word opens a new line and the space
// is trimmed.
std::vector<Line> BreakLines(std::vector<Token>& tokens, const TextLayoutSettings& settings,
                             int firstSize) {
    std::vector<Line> lines(1);
    lines.back().baseSize = firstSize;
    for (Token& t : tokens) {
        Line& line = lines.back();
        if (t.kind == Token::Kind::Break) {
            TrimTrailingSpaces(line);
            lines.emplace_back();
            lines.back().baseSize = t.style->size;
            continue;
        }
        // Spaces that open the very first line are kept as an indent; after a '\n' they are
        // dropped just as after a wrap.
        if (t.kind == Token::Kind::Space && line.tokens.empty() && lines.size() > 1) {
            continue;  // a wrapped line does not start with the space it wrapped at
        }
        // Only words trigger a wrap. A space may run past the edge, because it is trimmed if the
        // line ends there.
        if (settings.wrap && t.kind == Token::Kind::Word && !line.tokens.empty() &&
            line.width + t.width > settings.rect.width + kSlack) {
            TrimTrailingSpaces(line);
            // Trimming can empty a first line that held only its indent. The word then takes over
            // that line, now of width 0, instead of leaving a blank line above it.
            if (!line.tokens.empty()) {
                lines.emplace_back();
                lines.back().baseSize = t.style->size;
            }
        }
        // Fetched anew because emplace_back may have moved the vector's storage, which would leave
        // `line` dangling.
        Line& target = lines.back();
        target.width += t.width;
        target.tokens.push_back(std::move(t));
    }
    TrimTrailingSpaces(lines.back());
    return lines;
}

}  // namespace

TextLayoutResult LayoutText(const std::vector<TextSpan>& spans, const Font& font,
                            const TextLayoutSettings& settings) {
    TextLayoutResult result;
    // No spans means no lines at all, while a span with empty text still yields one empty line
    // with a height.
    if (spans.empty())
        return result;
    std::vector<Token> tokens = Tokenize(spans, font);
    std::vector<Line> lines = BreakLines(tokens, settings, spans.front().style.size);

    // Runs per line: neighbouring tokens of one style become one run, measured whole.
    struct LineRuns {
        std::vector<TextRun> runs;
        float width = 0, height = 0, ascent = 0;
    };
    std::vector<LineRuns> laid;
    laid.reserve(lines.size());
    for (const Line& line : lines) {
        LineRuns lr;
        for (const Token& t : line.tokens) {
            if (!lr.runs.empty() && lr.runs.back().style == *t.style) {
                lr.runs.back().text += t.text;
            } else {
                lr.runs.push_back(TextRun{t.text, *t.style, {}, 0, 0});
            }
        }
        // The base size only matters for a line without runs; a filled line takes its height and
        // ascent from its runs alone.
        int tallest = line.baseSize;
        for (TextRun& r : lr.runs) {
            r.width = font.MeasureWidth(r.text, r.style.size, r.style.bold, r.style.italic);
            lr.width += r.width;
            tallest = std::max(tallest, r.style.size);
            lr.ascent = std::max(lr.ascent, font.Ascent(r.style.size));
        }
        if (lr.runs.empty())
            lr.ascent = font.Ascent(tallest);
        float height = 0;
        for (const TextRun& r : lr.runs)
            height = std::max(height, font.LineHeight(r.style.size));
        if (lr.runs.empty())
            height = font.LineHeight(tallest);
        // Spacing scales the height but not the ascent, so the extra room falls below the
        // baseline.
        lr.height = height * settings.lineSpacing;
        laid.push_back(std::move(lr));
    }

    const Rect& rect = settings.rect;
    float total = 0, widest = 0;
    for (const LineRuns& lr : laid) {
        total += lr.height;
        widest = std::max(widest, lr.width);
    }
    // Judged before truncation, so it reports on the full text even when lines are dropped below.
    result.fits = total <= rect.height + kSlack && widest <= rect.width + kSlack;
    if (settings.truncate) {
        // Keep the lines that fit from the top; the kept block is then aligned.
        float kept = 0;
        // Three lines of 20 in a rect 50 high keep two, with a total of 40. If the first line is
        // already too high, none remain.
        size_t n = 0;
        while (n < laid.size() && kept + laid[n].height <= rect.height + kSlack)
            kept += laid[n++].height;
        laid.resize(n);
        total = kept;
    }

    // Relies on the order of TextAnchor's values: MiddleRight is 5, so column 5 % 3 = 2 and row 5
    // / 3 = 1.
    const int column = static_cast<int>(settings.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(settings.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float top = rect.y + rect.height;
    // y is the top edge of the next line. For a rect 100 high and a block of 40, the middle row
    // starts 30 below the top; a block higher than the rect starts above it for middle and lower.
    float y = row == 0 ? top : (row == 1 ? top - (rect.height - total) / 2 : rect.y + total);

    int lineIndex = 0;
    float usedHeight = 0, usedWidth = 0;
    for (LineRuns& lr : laid) {
        float x = rect.x;
        if (column == 1)
            x += (rect.width - lr.width) / 2;
        if (column == 2)
            x += rect.width - lr.width;
        const float baseline = y - lr.ascent;
        for (TextRun& r : lr.runs) {
            // Adding the run's own ascent to the shared baseline gives its top: beside a run of
            // ascent 16, one of ascent 8 starts 8 lower.
            r.origin = {x, baseline + font.Ascent(r.style.size)};
            r.line = lineIndex;
            x += r.width;
            result.runs.push_back(std::move(r));
        }
        y -= lr.height;
        usedHeight += lr.height;
        usedWidth = std::max(usedWidth, lr.width);
        ++lineIndex;
    }
    result.lineCount = lineIndex;
    result.extent = {usedWidth, usedHeight};
    return result;
}

}  // namespace host

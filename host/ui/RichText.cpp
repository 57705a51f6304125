/*
 * Parses UI markup in one left-to-right pass into spans of uniform style. The parser holds the
 * current style and a list of open tags, each with the style in force before it. A recognised tag
 * changes the style and produces no text; everything else is appended under the current style. A
 * tag that fails to parse leaves the state untouched, so its characters come out literally.
 */
#include "host/ui/RichText.h"

#include <charconv>
#include <cstring>
#include <utility>

namespace host {
namespace {

enum class TagKind { Bold, Italic, Colour, Size };

struct OpenTag {
    TagKind kind;
    TextStyle before;  // the style to return to when the tag closes
};

bool NamedColour(std::string_view name, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},         {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"orange", {1, 0.65f, 0, 1}},    {"clear", {0, 0, 0, 0}},
    };
    for (const auto& [n, c] : kNames) {
        // The match is exact and case-sensitive: "Red" is not found, and its tag stays as text.
        if (name == n) {
            out = c;
            return true;
        }
    }
    return false;
}

std::string_view Unquote(std::string_view v) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseColour(std::string_view value, Color& out) {
    value = Unquote(value);
    if (!value.empty() && value.front() == '#') {
        std::string text(value);
        // The lengths count the '#', so 7 is RRGGBB and 9 is RRGGBBAA. The copy above supplies the
        // terminating null that a string_view does not guarantee.
        return (text.size() == 7 || text.size() == 9) && Color::FromHex(text.c_str(), out);
    }
    return NamedColour(value, out);
}

bool ParseSize(std::string_view value, int& out) {
    value = Unquote(value);
    if (value.empty())
        return false;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, out);
    // Requiring ptr to reach the end rejects trailing characters such as "40px"; the range check
    // rejects zero, negative and huge sizes.
    return ec == std::errc() && ptr == end && out > 0 && out <= 1000;
}

class Parser {
public:
    // One Parser serves one text, since Run moves the spans out and leaves the style and open tags
    // as they ended.
    explicit Parser(const TextStyle& base) : m_style(base) {}

    std::vector<TextSpan> Run(std::string_view text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                size_t close = text.find('>', i + 1);
                if (close != std::string_view::npos &&
                    ApplyTag(text.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // Only this one byte is literal, and scanning resumes right after it. In "<x<b>" the
            // body "x<b" is refused, '<' and 'x' are appended, and "<b>" is then found as a tag.
            // Multi-byte UTF-8 characters stay whole, because their bytes never equal '<' and so
            // land in the same span.
            Append(text.substr(i, 1));
            ++i;
        }
        return std::move(m_spans);
    }

private:
    // Applies one tag body (between the angle brackets); false when it is not a tag we know.
    bool ApplyTag(std::string_view body) {
        if (body.empty())
            return false;
        if (body.front() == '/')
            return Close(body.substr(1));
        std::string_view name = body, value;
        if (size_t eq = body.find('='); eq != std::string_view::npos) {
            name = body.substr(0, eq);
            value = body.substr(eq + 1);
        }
        // Edits go to a copy, so a bad colour or size can return false without having changed the
        // current style.
        TextStyle next = m_style;
        TagKind kind;
        // The search for '=' also refuses "<b=>", whose value is empty.
        if (name == "b" && value.empty() && body.find('=') == std::string_view::npos) {
            kind = TagKind::Bold;
            next.bold = true;
        } else if (name == "i" && body.find('=') == std::string_view::npos) {
            kind = TagKind::Italic;
            next.italic = true;
        } else if (name == "color") {
            Color c;
            if (!ParseColour(value, c))
                return false;
            kind = TagKind::Colour;
            next.colour = c;
        } else if (name == "size") {
            int size = 0;
            if (!ParseSize(value, size))
                return false;
            kind = TagKind::Size;
            next.size = size;
        } else {
            return false;
        }
        m_open.push_back({kind, m_style});
        m_style = next;
        return true;
    }

    bool Close(std::string_view name) {
        TagKind kind;
        if (name == "b") {
            kind = TagKind::Bold;
        } else if (name == "i") {
            kind = TagKind::Italic;
        } else if (name == "color") {
            kind = TagKind::Colour;
        } else if (name == "size") {
            kind = TagKind::Size;
        } else {
            return false;
        }
        // Searches from the innermost tag outwards and skips other kinds, so tags may close out of
        // order: in "<b><i>x</b>y</i>" the y is italic but no longer bold.
        for (size_t k = m_open.size(); k-- > 0;) {
            if (m_open[k].kind != kind)
                continue;
            // Undo only this tag's effect; tags opened inside it keep theirs.
            const TextStyle& before = m_open[k].before;
            switch (kind) {
                case TagKind::Bold:
                    m_style.bold = before.bold;
                    break;
                case TagKind::Italic:
                    m_style.italic = before.italic;
                    break;
                case TagKind::Colour:
                    m_style.colour = before.colour;
                    break;
                case TagKind::Size:
                    m_style.size = before.size;
                    break;
            }
            // Erase only after the restore, as `before` refers into this element.
            m_open.erase(m_open.begin() + static_cast<std::ptrdiff_t>(k));
            return true;
        }
        return false;
    }

    void Append(std::string_view piece) {
        // Comparing styles rather than tags means "a<b></b>c" gives the single span "ac".
        if (!m_spans.empty() && m_spans.back().style == m_style) {
            m_spans.back().text.append(piece);
        } else {
            m_spans.push_back({std::string(piece), m_style});
        }
    }

    TextStyle m_style;
    std::vector<OpenTag> m_open;
    std::vector<TextSpan> m_spans;
};

}  // namespace

std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base) {
    return Parser(base).Run(text);
}

std::vector<TextSpan> PlainTextSpans(std::string_view text, const TextStyle& base) {
    // No span at all for empty text, matching what ParseRichText returns for it.
    if (text.empty())
        return {};
    return {TextSpan{std::string(text), base}};
}

}  // namespace host

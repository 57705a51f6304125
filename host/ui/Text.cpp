/*
 * Lays out a label's text on demand and caches the result. Layout compares the current settings,
 * font and local rect with those of the last run; on a mismatch it picks a size, by binary search
 * when best fit is on, and lays the text out again. Setters therefore need no invalidation call.
 * The rect comes from the last canvas layout, so the result is only as fresh as that.
 */
#include "host/ui/Text.h"

#include <algorithm>

#include "host/data/Reflection.h"
#include "host/ui/RectTransform.h"

namespace host {

// The last layout and what it was made from.
struct Text::Cache {
    std::string text;
    const Font* font = nullptr;
    Rect rect;
    int fontSize = 0, minSize = 0, maxSize = 0;
    FontStyle style = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = false, bestFit = false;
    float lineSpacing = 0;
    HorizontalWrapMode horizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical = VerticalWrapMode::Truncate;
    bool valid = false;

    // Results, not part of the comparison in Matches.
    int usedSize = 0;
    TextLayoutResult layout;

    // Every input that Spans and LayoutAt read must appear both here and in Store, or a change to
    // it would return the old layout. The shadow settings are absent because neither reads them.
    // The font is compared by address, and `valid` keeps a new cache from matching.
    bool Matches(const Text& t, const Font* f, Rect r) const {
        return valid && text == t.m_text && font == f && rect == r && fontSize == t.m_fontSize &&
               minSize == t.m_resizeTextMinSize && maxSize == t.m_resizeTextMaxSize &&
               style == t.m_fontStyle && alignment == t.m_alignment && richText == t.m_richText &&
               bestFit == t.m_resizeTextForBestFit && lineSpacing == t.m_lineSpacing &&
               horizontal == t.m_horizontalOverflow && vertical == t.m_verticalOverflow;
    }
    void Store(const Text& t, const Font* f, Rect r) {
        text = t.m_text;
        font = f;
        rect = r;
        fontSize = t.m_fontSize;
        minSize = t.m_resizeTextMinSize;
        maxSize = t.m_resizeTextMaxSize;
        style = t.m_fontStyle;
        alignment = t.m_alignment;
        richText = t.m_richText;
        bestFit = t.m_resizeTextForBestFit;
        lineSpacing = t.m_lineSpacing;
        horizontal = t.m_horizontalOverflow;
        vertical = t.m_verticalOverflow;
        valid = true;
    }
};

Text::Text() : m_cache(std::make_unique<Cache>()) {}
// Defined here because unique_ptr needs the complete Cache type to delete it.
Text::~Text() = default;

void Text::Reflect(TypeBuilder<Text>& type) {
    ReflectBase(type);
    type.Field("m_text", &Text::m_text)
        .Field("m_font", &Text::m_font)
        .Field("m_fontSize", &Text::m_fontSize)
        .Field("m_fontStyle", &Text::m_fontStyle)
        .Field("m_alignment", &Text::m_alignment)
        .Field("m_richText", &Text::m_richText)
        .Field("m_resizeTextForBestFit", &Text::m_resizeTextForBestFit)
        .Field("m_resizeTextMinSize", &Text::m_resizeTextMinSize)
        .Field("m_resizeTextMaxSize", &Text::m_resizeTextMaxSize)
        .Field("m_lineSpacing", &Text::m_lineSpacing)
        .Field("m_horizontalOverflow", &Text::m_horizontalOverflow)
        .Field("m_verticalOverflow", &Text::m_verticalOverflow)
        .Field("m_shadowColor", &Text::m_shadowColor)
        .Field("m_shadowSoftness", &Text::m_shadowSoftness)
        .Field("m_shadowOffset", &Text::m_shadowOffset);
}

const Font& Text::UsedFont() const {
    return m_font ? *m_font : *Font::Default();
}

std::vector<TextSpan> Text::Spans(int size) const {
    TextStyle base;
    // A size tag replaces this number outright, so best fit only varies the text outside size
    // tags.
    base.size = std::max(size, 1);
    base.bold = m_fontStyle == FontStyle::Bold || m_fontStyle == FontStyle::BoldAndItalic;
    base.italic = m_fontStyle == FontStyle::Italic || m_fontStyle == FontStyle::BoldAndItalic;
    return m_richText ? ParseRichText(m_text, base) : PlainTextSpans(m_text, base);
}

TextLayoutResult Text::LayoutAt(int size) const {
    TextLayoutSettings settings;
    settings.rect = GetRectTransform().LocalRect();
    settings.alignment = m_alignment;
    settings.wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
    settings.truncate = m_verticalOverflow == VerticalWrapMode::Truncate;
    settings.lineSpacing = m_lineSpacing;
    return LayoutText(Spans(size), UsedFont(), settings);
}

const TextLayoutResult& Text::Layout() const {
    const Font* font = &UsedFont();
    const Rect rect = GetRectTransform().LocalRect();
    // The returned reference points into the cache, so a later call that lays out again overwrites
    // what it refers to.
    if (m_cache->Matches(*this, font, rect))
        return m_cache->layout;

    int size = std::max(m_fontSize, 1);
    if (m_resizeTextForBestFit) {
        // The largest size whose layout fits; the smallest size when none does.
        int lo = std::max(m_resizeTextMinSize, 1);
        // A maximum below the minimum is raised to it: 20 and 10 probe just size 20.
        int hi = std::max(m_resizeTextMaxSize, lo);
        size = lo;
        while (lo <= hi) {
            // Assumes that if one size fits, smaller ones do too. From 10 to 40 the first probe is
            // 25; if it fits, the search goes on in 26 to 40, otherwise in 10 to 24.
            const int mid = lo + (hi - lo) / 2;
            TextLayoutSettings probe;
            probe.rect = rect;
            probe.alignment = m_alignment;
            probe.wrap = m_horizontalOverflow == HorizontalWrapMode::Wrap;
            probe.lineSpacing = m_lineSpacing;
            if (LayoutText(Spans(mid), *font, probe).fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    // The probes only supply `fits`, so the chosen size is laid out once more, now with the
    // truncate setting applied.
    m_cache->layout = LayoutAt(size);
    m_cache->usedSize = size;
    // The key is stored last, so it describes a layout that has been made.
    m_cache->Store(*this, font, rect);
    return m_cache->layout;
}

int Text::ResolvedFontSize() const {
    // Called for its side effect: it brings usedSize up to date.
    Layout();
    return m_cache->usedSize;
}

}  // namespace host

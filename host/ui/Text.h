#pragma once
// A UI text label: a string drawn with a font at a size and colour, aligned
// in its rect, optionally with rich-text markup (see RichText.h) and best
// fit (the largest size from `minSize` to `maxSize` at which the text fits
// its rect). The laid-out runs are what the renderer draws; they are
// recomputed only when the text, its settings or its rect change. A text may
// carry a soft shadow: a blurred glow of its glyphs in a dark colour drawn
// beneath it, so that it reads over whatever lies behind.

#include <cstdint>
#include <memory>
#include <string>

#include "host/data/Asset.h"
#include "host/ui/Font.h"
#include "host/ui/Graphic.h"
#include "host/ui/TextLayout.h"

namespace host {

template <class T>
class TypeBuilder;

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

class Text : public Graphic {
public:
    Text();
    ~Text() override;
    static void Reflect(TypeBuilder<Text>& type);

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    // The font; none uses Font::Default().
    const AssetRef<Font>& GetFont() const { return m_font; }
    void SetFont(AssetRef<Font> font) { m_font = std::move(font); }
    // The font actually used (the set one or the default).
    const Font& UsedFont() const;
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle style) { m_fontStyle = style; }
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor anchor) { m_alignment = anchor; }
    bool SupportRichText() const { return m_richText; }
    void SetSupportRichText(bool on) { m_richText = on; }
    bool BestFit() const { return m_resizeTextForBestFit; }
    void SetBestFit(bool on) { m_resizeTextForBestFit = on; }
    int MinSize() const { return m_resizeTextMinSize; }
    void SetMinSize(int size) { m_resizeTextMinSize = size; }
    int MaxSize() const { return m_resizeTextMaxSize; }
    void SetMaxSize(int size) { m_resizeTextMaxSize = size; }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing) { m_lineSpacing = spacing; }
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { m_horizontalOverflow = mode; }
    VerticalWrapMode VerticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode) { m_verticalOverflow = mode; }
    // The shadow's colour; alpha 0 (the default) draws none. Its alpha is
    // multiplied by the text's, so the shadow fades with the text.
    Color ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(Color colour) { m_shadowColor = colour; }
    // How far the glow spreads around the glyphs, in canvas units (0 to 32).
    float ShadowSoftness() const { return m_shadowSoftness; }
    void SetShadowSoftness(float units) { m_shadowSoftness = units; }
    // Where the shadow sits against the text, in canvas units (y up).
    Vector2 ShadowOffset() const { return m_shadowOffset; }
    void SetShadowOffset(Vector2 offset) { m_shadowOffset = offset; }

    // The text in styled spans (markup parsed when rich text is on) at `size`.
    std::vector<TextSpan> Spans(int size) const;
    // The layout in the rect of the last canvas layout: runs, extent, and
    // the size used (after best fit). Runs without a colour of their own
    // draw in DrawColour(); tagged colours take DrawColour()'s alpha too.
    const TextLayoutResult& Layout() const;
    // The font size the last Layout() used.
    int ResolvedFontSize() const;

private:
    struct Cache;
    TextLayoutResult LayoutAt(int size) const;

    std::string m_text;
    AssetRef<Font> m_font;
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_richText = true;
    bool m_resizeTextForBestFit = false;
    int m_resizeTextMinSize = 10;
    int m_resizeTextMaxSize = 40;
    float m_lineSpacing = 1;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    Color m_shadowColor{0, 0, 0, 0};
    float m_shadowSoftness = 8;
    Vector2 m_shadowOffset{0, -3};
    std::unique_ptr<Cache> m_cache;
};

}  // namespace host

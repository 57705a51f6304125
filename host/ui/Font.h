#pragma once
// A font for UI texts: TrueType files under the assets root, as a data asset
//   {"type": "Font", "fields": {"regular": "fonts/DejaVuSans.ttf",
//                               "bold": "fonts/DejaVuSans-Bold.ttf"}}
// It measures text for layout (headless too) and hands the renderer the same
// opened faces, so what is measured is what is drawn. Italic, and bold when
// there is no bold file, are drawn as the library's synthetic styles.
//
// A file that cannot be opened is logged once; measuring then falls back to
// fixed proportions of the size, so layout still works.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "host/data/Asset.h"

typedef struct _TTF_Font TTF_Font;

namespace host {

template <class T>
class TypeBuilder;

class Font : public Asset {
public:
    Font();
    ~Font() override;
    static void Reflect(TypeBuilder<Font>& type);

    // The font UI texts use when they name none (fonts/DejaVuSans.ttf and its bold).
    static std::shared_ptr<Font> Default();

    // Width in canvas units of `text` (UTF-8, one line) at `size`.
    float MeasureWidth(std::string_view text, int size, bool bold, bool italic) const;
    // Distance between baselines of consecutive lines at `size`.
    float LineHeight(int size) const;
    // Height of the box a rendered run fills at `size` (ascent + descent).
    float BoxHeight(int size) const;
    // From the top of the box down to the baseline at `size`.
    float Ascent(int size) const;

    // The opened face for drawing at `size` with the style set; none when the
    // file cannot be opened. Owned by the font; valid while it lives.
    TTF_Font* Face(int size, bool bold, bool italic) const;

    // File paths under the assets root.
    std::string regular;
    std::string bold;

private:
    struct Faces;
    std::unique_ptr<Faces> m_faces;
};

}  // namespace host

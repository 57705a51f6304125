#pragma once
// Rendered strings for UI texts: each distinct (font, pixel size, style,
// string) is rasterised once with SDL_ttf into a white image with alpha and
// reused by later frames, so unchanged labels cost no rasterisation. Strings
// not drawn for a while are dropped, so counters that change every frame do
// not pile up.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "host/render/Texture.h"

namespace host {

class Font;

class TextCache {
public:
    // The image of `text` in `font` at `pixelSize`; none when the font cannot
    // draw (the text is then skipped). The reference is valid until EndFrame.
    const TexturePtr& Get(const Font& font, int pixelSize, bool bold, bool italic,
                          const std::string& text);
    // Ends a frame: strings unused for `kKeepFrames` frames are dropped.
    void EndFrame();

    // Strings rasterised so far.
    int Rasterisations() const { return m_rasterisations; }
    int Size() const { return static_cast<int>(m_entries.size()); }

    static constexpr int kKeepFrames = 120;

private:
    struct Entry {
        TexturePtr image;
        int64_t lastUsed = 0;
    };
    std::unordered_map<std::string, Entry> m_entries;
    int64_t m_frame = 0;
    int m_rasterisations = 0;
};

}  // namespace host

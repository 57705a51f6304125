/*
 * Stores rendered strings by font, size, style and text, so that SDL_ttf draws a string on its
 * first request and later requests get the stored image. Get stamps the entry with the current
 * frame number; EndFrame advances that number and drops entries whose stamp is too old.
 */
#include "host/render/TextCache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "host/ui/Font.h"

namespace host {

namespace {

// A white image whose alpha is the rendered glyphs' coverage.
TexturePtr Rasterise(TTF_Font* face, const std::string& text) {
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (!rgba)
        return nullptr;
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the copy is packed tightly.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    auto image = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace

const TexturePtr& TextCache::Get(const Font& font, int pixelSize, bool bold, bool italic,
                                 const std::string& text) {
    std::string key = font.regular + "|" + font.bold + "|" + std::to_string(pixelSize) +
                      (bold ? "b" : "-") + (italic ? "i" : "-") + "|" + text;
    auto [it, added] = m_entries.try_emplace(std::move(key));
    it->second.lastUsed = m_frame;
    // An entry that got no image stays empty and is not tried again while it is kept.
    if (added && !text.empty()) {
        if (TTF_Font* face = font.Face(pixelSize, bold, italic)) {
            it->second.image = Rasterise(face, text);
            ++m_rasterisations;
        }
    }
    return it->second.image;
}

void TextCache::EndFrame() {
    ++m_frame;
    // A string last used in frame 10 goes when m_frame reaches 131, since 121 exceeds 120.
    std::erase_if(m_entries,
                  [&](const auto& e) { return m_frame - e.second.lastUsed > kKeepFrames; });
}

}  // namespace host

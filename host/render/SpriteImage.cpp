/*
 * Turns a sprite into a picture ready for drawing, through two layers of caching. SpriteTexture
 * first compares the sprite's fields with the answer remembered for that object; on a mismatch
 * LookUp searches the pictures shared by image path and rectangle, and loads and cuts the image
 * when the key is new. Remembered answers point into the picture map, whose elements keep their
 * addresses as it grows, so both maps have to be emptied together.
 */
#include "host/render/SpriteImage.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "host/core/Log.h"
#include "host/ui/Sprite.h"

namespace host {

namespace {

constexpr float kPixelsPerUnit = 100;

std::unordered_map<std::string, TexturePtr>& Cache() {
    static std::unordered_map<std::string, TexturePtr> cache;
    return cache;
}

// The last answer for each sprite object, with the fields it was made from: renderers
// ask several times a frame, and building the text key each time cost more than drawing.
struct Answer {
    std::string texture;
    Vector2 rectPosition, rectSize;
    const TexturePtr* picture = nullptr;
};
std::unordered_map<const Sprite*, Answer>& Answers() {
    static std::unordered_map<const Sprite*, Answer> answers;
    return answers;
}

const TexturePtr& LookUp(const Sprite& sprite);

// The sprite's rectangle in whole pixels of a `w` x `h` image, rows from the top.
void CropRect(const Sprite& s, int w, int h, int& x0, int& y0, int& cw, int& ch) {
    // A rectangle without area selects the whole image.
    if (s.rectSize.x <= 0 || s.rectSize.y <= 0) {
        x0 = y0 = 0;
        cw = w;
        ch = h;
        return;
    }
    int left = std::clamp(static_cast<int>(std::lround(s.rectPosition.x)), 0, w);
    int bottom = std::clamp(static_cast<int>(std::lround(s.rectPosition.y)), 0, h);
    cw = std::clamp(static_cast<int>(std::lround(s.rectSize.x)), 0, w - left);
    ch = std::clamp(static_cast<int>(std::lround(s.rectSize.y)), 0, h - bottom);
    x0 = left;
    // Sprite rectangles count rows from the bottom: in an image 100 high, y 10 with height 30
    // starts at row 100 - 10 - 30 = 60 from the top.
    y0 = h - bottom - ch;
}

}  // namespace

const TexturePtr& SpriteTexture(const Sprite& sprite) {
    static const TexturePtr none;
    if (sprite.texture.empty())
        return none;
    Answer& a = Answers()[&sprite];
    // The address alone is not enough: the sprite's fields may have changed, or another sprite may
    // now live at the same address.
    if (a.picture && a.texture == sprite.texture && a.rectPosition == sprite.rectPosition &&
        a.rectSize == sprite.rectSize)
        return *a.picture;
    a.picture = &LookUp(sprite);
    a.texture = sprite.texture;
    a.rectPosition = sprite.rectPosition;
    a.rectSize = sprite.rectSize;
    return *a.picture;
}

namespace {

const TexturePtr& LookUp(const Sprite& sprite) {
    std::string key = sprite.texture + "|" + std::to_string(sprite.rectPosition.x) + "," +
                      std::to_string(sprite.rectPosition.y) + "," +
                      std::to_string(sprite.rectSize.x) + "," + std::to_string(sprite.rectSize.y);
    // The empty entry goes in before loading, so a failed load leaves a null picture that later
    // lookups return without reading the file or logging again.
    auto [it, added] = Cache().try_emplace(key);
    if (!added)
        return it->second;
    std::string error;
    TexturePtr image = Texture::Load(sprite.texture, &error);
    if (!image) {
        Log::Error((sprite.Path().empty() ? std::string("a sprite") : sprite.Path()) +
                   ": field \"texture\": " + error + "; drawn as a plain rectangle");
        return it->second;
    }
    int x0, y0, cw, ch;
    CropRect(sprite, image->Width(), image->Height(), x0, y0, cw, ch);
    // A rectangle that covers everything shares the loaded image instead of copying its pixels.
    if (x0 == 0 && y0 == 0 && cw == image->Width() && ch == image->Height()) {
        it->second = std::move(image);
        return it->second;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(cw) * ch * 4);
    for (int y = 0; y < ch; ++y) {
        const uint8_t* row = image->Pixels().data() + ((y0 + y) * image->Width() + x0) * 4;
        std::copy(row, row + cw * 4, rgba.begin() + static_cast<size_t>(y) * cw * 4);
    }
    it->second = std::make_shared<Texture>(cw, ch, std::move(rgba));
    return it->second;
}

}  // namespace

Vector2 SpriteWorldSize(const Sprite& sprite) {
    const TexturePtr& t = SpriteTexture(sprite);
    if (!t || t->Width() == 0 || t->Height() == 0)
        return {1, 1};
    return {static_cast<float>(t->Width()) / kPixelsPerUnit,
            static_cast<float>(t->Height()) / kPixelsPerUnit};
}

void ClearSpriteTextures() {
    Answers().clear();
    Cache().clear();
}

}  // namespace host

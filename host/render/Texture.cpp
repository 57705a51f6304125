/*
 * Holds RGBA images in memory and loads them from asset files, sharing each loaded image by its
 * path. Load checks the path before it touches the cache or the disk, then reads the bytes, checks
 * the size and decodes. Failures are not cached, so a later call tries the file again.
 */
#include "host/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "host/data/DataFiles.h"

namespace host {

namespace {

std::unordered_map<std::string, TexturePtr>& Cache() {
    static std::unordered_map<std::string, TexturePtr> cache;
    return cache;
}

// Images larger than this on a side are refused, so a bad file cannot exhaust memory.
constexpr int kMaxSide = 8192;

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) {
    SetPixels(width, height, std::move(rgba));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
    // Forces the buffer to width x height x 4 bytes: missing pixels become transparent black and
    // surplus bytes are cut, so readers can index by the size alone.
    rgba.resize(static_cast<size_t>(m_width) * m_height * 4, 0);
    m_rgba = std::move(rgba);
    // The constructor comes through here too, so a new texture starts at version 2.
    ++m_version;
}

TexturePtr Texture::Load(std::string_view path, std::string* error) {
    auto fail = [&](std::string why) -> TexturePtr {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (path == "builtin/Disc")
        return Disc();
    std::string why;
    if (!DataFiles::IsSafeRelativePath(path, &why)) {
        return fail("the image path \"" + std::string(path) + "\" is refused: " + why);
    }
    std::string key(path);
    if (auto it = Cache().find(key); it != Cache().end())
        return it->second;

    std::string bytes, readError;
    if (!DataFiles::ReadTextFile(AssetsRoot() / key, bytes, readError)) {
        return fail("the image \"" + key + "\" cannot be read: " + readError);
    }
    int w = 0, h = 0, channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // The header is read on its own first, so that the size limit applies before the decoder
    // allocates the pixels.
    if (!stbi_info_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 ||
        h <= 0 || w > kMaxSide || h > kMaxSide) {
        return fail("the image \"" + key + "\" is not a PNG of at most " +
                    std::to_string(kMaxSide) + " pixels a side");
    }
    // The last argument asks for four channels whatever the file holds; `channels` still receives
    // the file's own count.
    stbi_uc* pixels =
        stbi_load_from_memory(data, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels)
        return fail("the image \"" + key + "\" cannot be decoded");
    std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    auto texture = std::make_shared<Texture>(w, h, std::move(rgba));
    Cache()[key] = texture;
    return texture;
}

TexturePtr Texture::Disc() {
    static TexturePtr disc = [] {
        constexpr int n = 64;
        std::vector<uint8_t> rgba(n * n * 4, 255);
        const float r = n * 0.5f;
        for (int y = 0; y < n; ++y) {
            const float dy = y + 0.5f - r;
            for (int x = 0; x < n; ++x) {
                // The squares of these half-integers sum exactly in float, so the correctly
                // rounded square root equals what hypot gives, at a fraction of its cost.
                const float dx = x + 0.5f - r;
                float d = std::sqrt(dx * dx + dy * dy);
                // The pixel at column 63, row 32 lies about 31.504 from the centre, so its alpha
                // is 32 - 31.504 = 0.496, stored as 126.
                float a = std::clamp(r - d, 0.0f, 1.0f);  // one pixel of soft edge
                rgba[(y * n + x) * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
            }
        }
        return std::make_shared<Texture>(n, n, std::move(rgba));
    }();
    return disc;
}

void Texture::ClearCache() {
    Cache().clear();
}

}  // namespace host

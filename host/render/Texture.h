#pragma once
// An image in memory (8-bit RGBA rows, top row first), shared by materials,
// sprites and text. Loaded from PNG files under the assets root, or made in
// code (plain shapes, rendered text). The SDL side keeps its own copy per
// renderer and refreshes it when the version changes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Pixels() const { return m_rgba; }
    // Bumped by every change of the pixels.
    uint64_t Version() const { return m_version; }
    // Replaces the pixels (same layout as the constructor's).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    // The image at `path` (relative to the assets root), read once and shared;
    // nullptr with the reason in `*error` when it cannot be read. The name
    // "builtin/Disc" gives Disc() without any file.
    static std::shared_ptr<Texture> Load(std::string_view path, std::string* error);
    // A white disc with a soft edge on a clear square, for dots and round sprites.
    static std::shared_ptr<Texture> Disc();
    // Forgets the cached files (holders keep theirs).
    static void ClearCache();

private:
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_rgba;
    uint64_t m_version = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace host

#pragma once
// A memory surface with SDL's software renderer: the headless target the
// same renderer draws into for screenshots and tests. Needs no display and
// no video subsystem.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

namespace host {

struct Pixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class HeadlessSurface {
public:
    // A surface of `width` x `height` pixels; Valid() is false (logged) when it cannot be made.
    HeadlessSurface(int width, int height);
    ~HeadlessSurface();
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    bool Valid() const { return m_renderer != nullptr; }
    SDL_Renderer* Renderer() const { return m_renderer; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Every pixel as RGBA, rows from the top.
    std::vector<uint8_t> ReadPixels() const;
    // One pixel, (0, 0) at the top left; black outside the surface.
    Pixel At(int x, int y) const;
    // Writes the surface as a PNG; false with the reason in `*error`.
    bool SavePng(const std::filesystem::path& file, std::string* error) const;

private:
    int m_width = 0, m_height = 0;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
};

}  // namespace host

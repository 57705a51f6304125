/*
 * Owns an SDL surface and the software renderer that draws into it, and reads the result back as
 * RGBA bytes. The constructor makes the surface first and the renderer second; a failure at either
 * step leaves the renderer null, which the reading methods check before they touch SDL. SavePng
 * goes through ReadPixels, while At reads its single pixel directly.
 */
#include "host/render/HeadlessSurface.h"

#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include "host/core/Log.h"

namespace host {

HeadlessSurface::HeadlessSurface(int width, int height) : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0) {
        Log::Error("a headless surface needs a positive size, got " + std::to_string(width) + "x" +
                   std::to_string(height));
        return;
    }
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!m_surface) {
        Log::Error(std::string("the headless surface could not be made: ") + SDL_GetError());
        return;
    }
    m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_renderer) {
        Log::Error(std::string("the software renderer could not be made: ") + SDL_GetError());
    }
}

HeadlessSurface::~HeadlessSurface() {
    // The renderer goes first because it draws into the surface's memory.
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

std::vector<uint8_t> HeadlessSurface::ReadPixels() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(m_width) * m_height * 4, 0);
    if (m_renderer) {
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), m_width * 4);
    }
    return rgba;
}

Pixel HeadlessSurface::At(int x, int y) const {
    Pixel p;
    if (!m_renderer || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return p;
    // Each call is a separate one-pixel read, so ReadPixels suits a scan of many pixels better.
    SDL_Rect r{x, y, 1, 1};
    uint8_t rgba[4] = {0, 0, 0, 0};
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, rgba, 4);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

bool HeadlessSurface::SavePng(const std::filesystem::path& file, std::string* error) const {
    if (!m_renderer) {
        if (error)
            *error = "there is no surface to save";
        return false;
    }
    // This is a copy, so forcing its alpha to 255 below leaves the surface itself untouched.
    std::vector<uint8_t> rgba = ReadPixels();
    // The surface has no alpha channel: store the picture opaque.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    if (!stbi_write_png(file.string().c_str(), m_width, m_height, 4, rgba.data(), m_width * 4)) {
        if (error)
            *error = "the PNG file " + file.string() + " could not be written";
        return false;
    }
    return true;
}

}  // namespace host

/*
 * Renders one frame into a temporary surface and saves it, stopping early if the surface is not
 * valid.
 */
#include "host/render/Screenshot.h"

#include "host/render/FrameRenderer.h"
#include "host/render/HeadlessSurface.h"

namespace host {

bool SaveScreenshot(const Engine& engine, int width, int height, const std::filesystem::path& file,
                    std::string* error) {
    HeadlessSurface surface(width, height);
    if (!surface.Valid()) {
        if (error)
            *error = "no surface of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Declared after the surface, so it is destroyed first, while the surface still exists.
    FrameRenderer renderer(surface.Renderer());
    renderer.Render(engine, width, height);
    return surface.SavePng(file, error);
}

}  // namespace host

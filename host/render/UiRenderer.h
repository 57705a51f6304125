#pragma once
// Draws the UI canvases over the world as one pass: root canvases by sorting
// order, each tree in sibling order. Images draw their sprite or a plain
// rectangle, filled images only their filled part (a bar or a radial
// wedge), from a picture fitted to the pixels they cover so they stay smooth
// at every scale; texts draw their laid-out runs from the text cache, over
// their soft shadow when they have one. Colours come from each graphic's
// draw colour, so canvas-group alpha applies.

#include <vector>

#include "host/render/DrawList.h"
#include "host/render/ImageVariants.h"
#include "host/render/TextCache.h"

namespace host {

class Graphic;
class Image;
class Text;

class UiRenderer {
public:
    // Lays out the canvases and appends the UI pass to `frame` (none when
    // nothing is drawn).
    void Build(FrameDrawing& frame);

    const TextCache& Texts() const { return m_texts; }
    const ImageVariants& Images() const { return m_images; }
    int GraphicsDrawn() const { return m_drawn; }

private:
    void AddImage(const Image& image, DrawPass& pass, int screenHeight);
    void AddText(const Text& text, DrawPass& pass, int screenHeight);
    void AddRect(Rect screen, Rect uv, Color colour, const TexturePtr* texture, DrawPass& pass,
                 int screenHeight);
    void AddRadial(const Image& image, const TexturePtr* texture, DrawPass& pass, int screenHeight);

    TextCache m_texts;
    ImageVariants m_images;
    std::vector<Graphic*> m_graphics;
    int m_drawn = 0;
};

}  // namespace host

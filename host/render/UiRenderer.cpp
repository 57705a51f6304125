#include "host/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameObject.h"
#include "host/render/SpriteImage.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"

namespace host {

namespace {

// A point of the UI (pixels, origin bottom left) as an SDL vertex.
SDL_Vertex Vertex(Vector2 p, SDL_Color c, Vector2 uv, int screenHeight) {
    return {{p.x, static_cast<float>(screenHeight) - p.y}, c, {uv.x, uv.y}};
}

}  // namespace

void UiRenderer::Build(FrameDrawing& frame) {
    m_drawn = 0;
    Canvas::UpdateAllCanvases();
    m_graphics.clear();
    for (Canvas* canvas : Canvas::RootCanvases()) {
        if (canvas->IsActiveAndEnabled())
            canvas->CollectGraphics(m_graphics);
    }
    if (!m_graphics.empty()) {
        DrawPass& pass = frame.AddPass();
        for (Graphic* g : m_graphics) {
            if (!g->ProducesGeometry() || g->DrawColour().a <= 0)
                continue;
            if (auto* image = dynamic_cast<const Image*>(g)) {
                AddImage(*image, pass, frame.height);
            } else if (auto* text = dynamic_cast<const Text*>(g)) {
                AddText(*text, pass, frame.height);
            }
        }
    }
    m_texts.EndFrame();
    m_images.EndFrame();
}

void UiRenderer::AddRect(Rect r, Rect uv, Color colour, const TexturePtr* texture, DrawPass& pass,
                         int screenHeight) {
    if (r.width <= 0 || r.height <= 0)
        return;
    SDL_Color c = ToSdlColor(colour);
    // uv rows run from the top of the picture; r from the bottom of the screen.
    SDL_Vertex bl = Vertex({r.x, r.y}, c, {uv.x, uv.y + uv.height}, screenHeight);
    SDL_Vertex br =
        Vertex({r.x + r.width, r.y}, c, {uv.x + uv.width, uv.y + uv.height}, screenHeight);
    SDL_Vertex tr =
        Vertex({r.x + r.width, r.y + r.height}, c, {uv.x + uv.width, uv.y}, screenHeight);
    SDL_Vertex tl = Vertex({r.x, r.y + r.height}, c, {uv.x, uv.y}, screenHeight);
    pass.AddTriangle(bl, br, tr, texture);
    pass.AddTriangle(bl, tr, tl, texture);
}

void UiRenderer::AddImage(const Image& image, DrawPass& pass, int screenHeight) {
    const Rect full = image.GetRectTransform().ScreenRect();
    const TexturePtr* texture = nullptr;
    if (image.GetSprite()) {
        const TexturePtr& picture = SpriteTexture(*image.GetSprite());
        // The picture at the pixel size of the whole rect, so that the
        // drawer's nearest sampling meets one texel per pixel.
        const TexturePtr& fitted =
            m_images.Fitted(picture, static_cast<int>(std::lround(full.width)),
                            static_cast<int>(std::lround(full.height)));
        if (fitted)
            texture = &fitted;
    }
    ++m_drawn;
    if (image.Type() == ImageType::Filled && image.GetFillMethod() == FillMethod::Radial360) {
        AddRadial(image, texture, pass, screenHeight);
        return;
    }
    const Rect part = image.FilledScreenRect();
    if (full.width <= 0 || full.height <= 0)
        return;
    // The picture is cut like the rectangle, not squeezed into it.
    Rect uv{(part.x - full.x) / full.width, 1.0f - (part.y + part.height - full.y) / full.height,
            part.width / full.width, part.height / full.height};
    AddRect(part, uv, image.DrawColour(), texture, pass, screenHeight);
}

void UiRenderer::AddRadial(const Image& image, const TexturePtr* texture, DrawPass& pass,
                           int screenHeight) {
    const Rect r = image.GetRectTransform().ScreenRect();
    const float amount = Mathf::Clamp01(image.FillAmount());
    if (r.width <= 0 || r.height <= 0 || amount <= 0)
        return;
    const Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Start angle (from +x, counter-clockwise) of the fill origin.
    float start = Mathf::PI * 0.5f;
    switch (image.GetFillOrigin()) {
        case FillOrigin::Right:
            start = 0;
            break;
        case FillOrigin::Bottom:
            start = -Mathf::PI * 0.5f;
            break;
        case FillOrigin::Left:
            start = Mathf::PI;
            break;
        case FillOrigin::Top:
            start = Mathf::PI * 0.5f;
            break;
    }
    const float sweep = (image.FillClockwise() ? -1.0f : 1.0f) * amount * 2.0f * Mathf::PI;
    // The point where a ray from the centre at `a` leaves the rectangle.
    auto edge = [&](float a) {
        float dx = std::cos(a), dy = std::sin(a);
        float tx = std::fabs(dx) > 1e-6f ? r.width * 0.5f / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? r.height * 0.5f / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return Vector2{centre.x + dx * t, centre.y + dy * t};
    };
    SDL_Color c = ToSdlColor(image.DrawColour());
    auto vertex = [&](Vector2 p) {
        Vector2 uv{(p.x - r.x) / r.width, 1.0f - (p.y - r.y) / r.height};
        return Vertex(p, c, uv, screenHeight);
    };
    // Steps of at most 1/64 turn, so corners are met closely enough on screen.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (Mathf::PI / 32))));
    std::vector<float> angles;
    for (int i = 0; i <= steps; ++i)
        angles.push_back(start + sweep * static_cast<float>(i) / steps);
    // Add the corners the wedge passes, so its outline follows the rectangle exactly.
    for (int k = 0; k < 4; ++k) {
        Vector2 corner{k == 0 || k == 3 ? r.x + r.width : r.x, k < 2 ? r.y + r.height : r.y};
        float a = std::atan2(corner.y - centre.y, corner.x - centre.x);
        for (int turn = -2; turn <= 2; ++turn) {
            float ang = a + static_cast<float>(turn) * 2.0f * Mathf::PI;
            if ((ang - start) * (ang - start - sweep) < 0)
                angles.push_back(ang);
        }
    }
    std::sort(angles.begin(), angles.end());
    SDL_Vertex mid = vertex(centre);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        pass.AddTriangle(mid, vertex(edge(angles[i])), vertex(edge(angles[i + 1])), texture);
    }
}

void UiRenderer::AddText(const Text& text, DrawPass& pass, int screenHeight) {
    const TextLayoutResult& layout = text.Layout();
    if (layout.runs.empty())
        return;
    ++m_drawn;
    const RectTransform& rt = text.GetRectTransform();
    const Vector2 pivot = rt.ScreenPivot(), scale = rt.ScreenScale();
    const Font& font = text.UsedFont();
    const Color base = text.DrawColour();
    Color shadow = text.ShadowColor();
    shadow.a *= base.a;
    // A softness out of range (or not a number) from a file draws a hard shadow, never a huge one.
    const float soft = text.ShadowSoftness() >= 0 ? std::min(text.ShadowSoftness(), 32.0f) : 0.0f;
    const float pixels = soft * std::min(scale.x, scale.y);
    const int radius =
        std::isfinite(pixels) && pixels > 0 ? static_cast<int>(std::lround(pixels)) : 0;
    const Vector2 offset{text.ShadowOffset().x * scale.x, text.ShadowOffset().y * scale.y};
    // Every shadow first, so that no run's shadow lies over another run's glyphs.
    for (int layer = shadow.a > 0 ? 0 : 1; layer < 2; ++layer) {
        for (const TextRun& run : layout.runs) {
            if (run.text.empty())
                continue;
            // Rasterised at the size it covers on the screen, so it stays sharp when scaled.
            const int pixelSize =
                std::max(1, static_cast<int>(std::lround(run.style.size * scale.y)));
            const TexturePtr& image =
                m_texts.Get(font, pixelSize, run.style.bold, run.style.italic, run.text);
            if (!image)
                continue;
            const float left = pivot.x + run.origin.x * scale.x;
            const float top = pivot.y + run.origin.y * scale.y;
            const float w = static_cast<float>(image->Width()),
                        h = static_cast<float>(image->Height());
            if (layer == 0) {
                if (const TexturePtr& halo = m_images.Halo(image, radius)) {
                    const float r = static_cast<float>(radius);
                    AddRect({left - r + offset.x, top - h - r + offset.y, w + 2 * r, h + 2 * r},
                            {0, 0, 1, 1}, shadow, &halo, pass, screenHeight);
                }
                continue;
            }
            Color colour = run.style.colour ? *run.style.colour : base;
            if (run.style.colour)
                colour.a *= base.a;
            AddRect({left, top - h, w, h}, {0, 0, 1, 1}, colour, &image, pass, screenHeight);
        }
    }
}

}  // namespace host

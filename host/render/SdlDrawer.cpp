#include "host/render/SdlDrawer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/render/Camera.h"

namespace host {

namespace {

// Fills `clip` from its top colour through `middle` at half height to its
// bottom colour: two bands of shaded triangles, so the middle is exact.
void FillGradient(SDL_Renderer* renderer, const SDL_Rect& clip, Color middle, float amount) {
    Color top, bottom;
    BackgroundGradientColours(middle, amount, top, bottom);
    const float x0 = static_cast<float>(clip.x), x1 = static_cast<float>(clip.x + clip.w);
    const float ys[3] = {static_cast<float>(clip.y), static_cast<float>(clip.y) + clip.h * 0.5f,
                         static_cast<float>(clip.y + clip.h)};
    const Color colours[3] = {top, middle, bottom};
    SDL_Vertex v[6];
    for (int row = 0; row < 3; ++row) {
        SDL_Color c = ToSdlColor(colours[row]);
        c.a = 255;
        v[row * 2] = {{x0, ys[row]}, c, {0, 0}};
        v[row * 2 + 1] = {{x1, ys[row]}, c, {0, 0}};
    }
    const int indices[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    SDL_RenderGeometry(renderer, nullptr, v, 6, indices, 12);
}

// Whether a triangle (viewport pixels) may cover the centre of a pixel in `clip`: false
// only when no centre there comes within a small margin of it, so that leaving it out
// leaves the picture unchanged whatever the rasteriser's fill rule and snapping.
bool MayCoverAPixel(const SDL_Vertex* v, const SDL_Rect& clip) {
    constexpr float kMargin = 1.0f / 16;  // pixels: far more than a GL driver's snapping
    constexpr int kMostCentres = 16;      // larger triangles are kept untested
    const SDL_FPoint a = v[0].position, b = v[1].position, c = v[2].position;
    const float x0 = std::max(std::min({a.x, b.x, c.x}), static_cast<float>(clip.x));
    const float x1 = std::min(std::max({a.x, b.x, c.x}), static_cast<float>(clip.x + clip.w));
    const float y0 = std::max(std::min({a.y, b.y, c.y}), static_cast<float>(clip.y));
    const float y1 = std::min(std::max({a.y, b.y, c.y}), static_cast<float>(clip.y + clip.h));
    if (!(x0 <= x1 && y0 <= y1))
        return false;  // beside the clip (or not a number)
    // The pixel centres (k + 0.5) in the box, widened by the margin.
    const float cx0 = std::ceil(x0 - 0.5f - kMargin), cx1 = std::floor(x1 - 0.5f + kMargin);
    const float cy0 = std::ceil(y0 - 0.5f - kMargin), cy1 = std::floor(y1 - 0.5f + kMargin);
    if (cx0 > cx1 || cy0 > cy1)
        return false;
    if ((cx1 - cx0 + 1) * (cy1 - cy0 + 1) > kMostCentres)
        return true;
    // Signed distances to the three edges, positive inside whichever way the triangle turns.
    const float turn = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < 0 ? -1.0f : 1.0f;
    const SDL_FPoint from[3] = {a, b, c}, to[3] = {b, c, a};
    float nx[3], ny[3];
    for (int e = 0; e < 3; ++e) {
        const float ex = to[e].x - from[e].x, ey = to[e].y - from[e].y;
        const float length = std::hypot(ex, ey);
        const float k = length > 0 ? turn / length : 0.0f;
        nx[e] = -ey * k;
        ny[e] = ex * k;
    }
    for (float y = cy0; y <= cy1; ++y) {
        for (float x = cx0; x <= cx1; ++x) {
            bool inside = true;
            for (int e = 0; e < 3 && inside; ++e) {
                const float d = nx[e] * (x + 0.5f - from[e].x) + ny[e] * (y + 0.5f - from[e].y);
                inside = d > -kMargin;
            }
            if (inside)
                return true;
        }
    }
    return false;
}

}  // namespace

SdlDrawer::~SdlDrawer() {
    for (auto& [key, c] : m_textures) {
        if (c.texture)
            SDL_DestroyTexture(c.texture);
    }
}

SDL_Texture* SdlDrawer::TextureFor(const TexturePtr& image) {
    if (!image || image->Width() <= 0 || image->Height() <= 0)
        return nullptr;
    Cached& c = m_textures[image.get()];
    // An entry left by an image that died at the same address is not this image's.
    const bool same = c.texture && c.image.lock() == image;
    if (same && c.version == image->Version())
        return c.texture;
    if (c.texture && (!same || c.width != image->Width() || c.height != image->Height())) {
        SDL_DestroyTexture(c.texture);
        c.texture = nullptr;
    }
    if (!c.texture) {
        c.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      image->Width(), image->Height());
        if (!c.texture) {
            Log::Error(std::string("a texture could not be created: ") + SDL_GetError());
            m_textures.erase(image.get());
            return nullptr;
        }
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        c.width = image->Width();
        c.height = image->Height();
    }
    SDL_UpdateTexture(c.texture, nullptr, image->Pixels().data(), image->Width() * 4);
    c.image = image;
    c.version = image->Version();
    ++m_uploads;
    return c.texture;
}

void SdlDrawer::DropExpired() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.image.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlDrawer::ClearWithFirstPass(const FrameDrawing& frame) {
    const DrawPass* first = frame.passCount > 0 ? &frame.passes[0] : nullptr;
    SDL_Rect clip{0, 0, 0, 0};
    if (first) {
        clip = {static_cast<int>(first->clip.x), static_cast<int>(first->clip.y),
                static_cast<int>(first->clip.width), static_cast<int>(first->clip.height)};
    }
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(m_renderer, &viewport);
    int width = 0, height = 0;
    if (!first || !first->clear || clip.w <= 0 || clip.h <= 0 ||
        SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        return false;
    }
    // The first pass's rectangle on the target, as far as the viewport shows it.
    SDL_Rect shown{viewport.x + clip.x, viewport.y + clip.y, clip.w, clip.h};
    if (!SDL_IntersectRect(&shown, &viewport, &shown))
        shown = {0, 0, 0, 0};
    const SDL_Color c = ToSdlColor(first->clearColour);
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(m_renderer);
    const int right = shown.x + shown.w, bottom = shown.y + shown.h;
    const SDL_Rect bands[4] = {{0, 0, width, shown.y},
                               {0, bottom, width, height - bottom},
                               {0, shown.y, shown.x, shown.h},
                               {right, shown.y, width - right, shown.h}};
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    for (const SDL_Rect& band : bands) {
        if (band.w > 0 && band.h > 0)
            SDL_RenderFillRect(m_renderer, &band);
    }
    SDL_RenderSetViewport(m_renderer, &viewport);
    return true;
}

void SdlDrawer::SetCpuRasteriser(bool on) {
    m_glFlush = nullptr;
    if (!on || !m_renderer || !SDL_GL_GetCurrentContext())
        return;
    m_glFlush = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
}

void SdlDrawer::Draw(const FrameDrawing& frame) {
    if (!m_renderer)
        return;
    if (++m_framesSinceSweep >= 120) {
        m_framesSinceSweep = 0;
        DropExpired();
    }
    m_geometryCalls = 0;
    m_flushes = 0;
    m_dropped = 0;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    // The first pass's clear colour is the target's clear, and only the bands beside its
    // rectangle are filled black: the same picture without a full-screen fill, which costs
    // a CPU rasteriser (a virtual display's GL driver) many times a clear.
    const bool clearsFirst = ClearWithFirstPass(frame);
    for (int i = 0; i < frame.passCount; ++i) {
        const DrawPass& pass = frame.passes[static_cast<size_t>(i)];
        SDL_Rect clip{static_cast<int>(pass.clip.x), static_cast<int>(pass.clip.y),
                      static_cast<int>(pass.clip.width), static_cast<int>(pass.clip.height)};
        if (clip.w <= 0 || clip.h <= 0)
            continue;
        SDL_RenderSetClipRect(m_renderer, &clip);
        if (pass.clear) {
            SDL_Color c = ToSdlColor(pass.clearColour);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, 255);
            if (i > 0 || !clearsFirst)
                SDL_RenderFillRect(m_renderer, &clip);
            if (pass.clearGradient > 0)
                FillGradient(m_renderer, clip, pass.clearColour, pass.clearGradient);
        }
        for (const DrawBatch& b : pass.batches) {
            if (b.count <= 0)
                continue;
            SDL_Texture* t = b.texture ? TextureFor(b.texture) : nullptr;
            if (t)
                SDL_SetTextureBlendMode(t, b.blend);
            else
                SDL_SetRenderDrawBlendMode(m_renderer, b.blend);
            const SDL_Vertex* vertices = pass.vertices.data() + b.first;
            int count = b.count;
            if (m_glFlush) {
                // Triangles that cover no pixel still cost a CPU rasteriser their setup.
                m_kept.clear();
                for (int v = 0; v + 2 < b.count; v += 3) {
                    if (MayCoverAPixel(vertices + v, clip))
                        m_kept.insert(m_kept.end(), vertices + v, vertices + v + 3);
                }
                m_dropped += (b.count - static_cast<int>(m_kept.size())) / 3;
                vertices = m_kept.data();
                count = static_cast<int>(m_kept.size());
            }
            if (count > 0) {
                SDL_RenderGeometry(m_renderer, t, vertices, count, nullptr, 0);
                ++m_geometryCalls;
            }
            if (m_glFlush && b.count >= kFlushTriangles * 3) {
                SDL_RenderFlush(m_renderer);
                m_glFlush();
                ++m_flushes;
            }
        }
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
}

}  // namespace host

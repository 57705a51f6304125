#include "host/render/DrawList.h"

namespace host {

void DrawPass::AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                           const TexturePtr* texture) {
    const Texture* t = texture ? texture->get() : nullptr;
    if (batches.empty() || batches.back().texture.get() != t) {
        DrawBatch batch;
        if (t)
            batch.texture = *texture;
        batch.first = static_cast<int>(vertices.size());
        batches.push_back(std::move(batch));
    }
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    batches.back().count += 3;
}

void FrameDrawing::Begin(int screenWidth, int screenHeight) {
    width = screenWidth;
    height = screenHeight;
    passCount = 0;
}

DrawPass& FrameDrawing::AddPass() {
    if (passCount == static_cast<int>(passes.size()))
        passes.emplace_back();
    DrawPass& p = passes[static_cast<size_t>(passCount++)];
    p.vertices.clear();
    p.batches.clear();
    p.clear = false;
    p.clearGradient = 0;
    p.clip = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return p;
}

SDL_Color ToSdlColor(Color c) {
    auto to8 = [](float v) {
        return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

}  // namespace host

/*
 * Collects triangles into passes and groups them into runs of one texture and blend mode, keeping
 * the order of those that overlap. Vertices are stored in call order; each close assigns them to a
 * run and records a piece, and Finish gathers every run's pieces into one stretch. A frame goes
 * through Begin, AddPass, the triangle calls and then Finish, before which a batch's range may not
 * be contiguous.
 */
#include "host/render/DrawList.h"

#include <algorithm>

namespace host {

void DrawPass::Box::Grow(const Box& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

// Joining an older run draws the triangles before all later runs, so they must clear those runs'
// boxes. After runs A and B, a new A triangle clear of B joins the first A; one overlapping B, or
// any with merging off, starts a third run.
int DrawPass::RunFor(const Texture* texture, SDL_BlendMode blend, const Box& box) const {
    // The newest run of this kind, if no later run shares a pixel with the triangle.
    for (int i = static_cast<int>(batches.size()) - 1; i >= 0; --i) {
        const DrawBatch& b = batches[static_cast<size_t>(i)];
        if (b.texture.get() == texture && b.blend == blend)
            return i;
        if (!m_merge || m_boxes[static_cast<size_t>(i)].Overlaps(box))
            return -1;
    }
    return -1;
}

void DrawPass::AddTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                           const TexturePtr* texture, SDL_BlendMode blend) {
    SDL_Vertex* v = OpenTriangles(1);
    v[0] = a;
    v[1] = b;
    v[2] = c;
    CloseTriangles(texture, blend);
}

// The pointer holds only until the next open, which may reallocate. Fill every vertex, as reused
// memory holds old ones, and close before opening again, or the vertices belong to no run.
SDL_Vertex* DrawPass::OpenTriangles(int count) {
    m_open = m_size;
    m_size += static_cast<size_t>(std::max(count, 0)) * 3;
    // Grown, never shrunk while in use: steady frames write over last frame's vertices
    // instead of clearing and refilling them.
    if (vertices.size() < m_size)
        vertices.resize(m_size);
    return vertices.data() + m_open;
}

void DrawPass::CloseTriangles(const TexturePtr* texture, SDL_BlendMode blend) {
    if (m_size == m_open)
        return;
    Box box{vertices[m_open].position.x, vertices[m_open].position.y, vertices[m_open].position.x,
            vertices[m_open].position.y};
    for (size_t i = m_open + 1; i < m_size; ++i) {
        const SDL_FPoint p = vertices[i].position;
        box.x0 = std::min(box.x0, p.x);
        box.y0 = std::min(box.y0, p.y);
        box.x1 = std::max(box.x1, p.x);
        box.y1 = std::max(box.y1, p.y);
    }
    CloseTriangles(texture, blend, box.x0, box.y0, box.x1, box.y1);
}

// The given box must enclose the open vertices: too small a box could let them slip beneath a
// later run they overlap.
void DrawPass::CloseTriangles(const TexturePtr* texture, SDL_BlendMode blend, float x0, float y0,
                              float x1, float y1) {
    if (m_size == m_open)
        return;
    const Texture* t = texture ? texture->get() : nullptr;
    Box box{x0, y0, x1, y1};
    // A pixel further out on every side: rasterisers may round an edge outward.
    box = {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1};
    int run = RunFor(t, blend, box);
    if (run < 0) {
        DrawBatch batch;
        if (t)
            batch.texture = *texture;
        batch.blend = blend;
        batch.first = static_cast<int>(m_open);
        batches.push_back(std::move(batch));
        m_boxes.push_back(box);
        run = static_cast<int>(batches.size()) - 1;
    } else {
        m_boxes[static_cast<size_t>(run)].Grow(box);
        // Joining an older run leaves these vertices stored behind a later run's, so Finish must
        // reorder.
        m_moved |= run + 1 != static_cast<int>(batches.size());
    }
    const auto count = static_cast<uint32_t>(m_size - m_open);
    batches[static_cast<size_t>(run)].count += static_cast<int>(count);
    const auto r = static_cast<uint32_t>(run);
    const auto first = static_cast<uint32_t>(m_open);
    // Adjacent vertices of the same run extend the last piece, leaving Finish fewer copies.
    if (!m_pieces.empty() && m_pieces.back().run == r &&
        m_pieces.back().first + m_pieces.back().count == first) {
        m_pieces.back().count += count;
    } else {
        m_pieces.push_back({r, first, count});
    }
    m_open = m_size;
}

void DrawPass::Finish() {
    // Drops leftovers of a longer earlier frame.
    vertices.resize(m_size);
    if (!m_moved)
        return;  // every triangle went to the newest run: already in place
    int first = 0;
    for (DrawBatch& b : batches) {
        // Counts of 6, 3 and 9 give starts 0, 6 and 9.
        b.first = first;
        first += b.count;
    }
    std::vector<int> next(batches.size());
    for (size_t i = 0; i < batches.size(); ++i)
        next[i] = batches[i].first;
    m_scratch.resize(m_size);
    // Pieces are copied in call order, so triangles keep their order within a run.
    for (const Piece& p : m_pieces) {
        int& at = next[p.run];
        std::copy_n(vertices.begin() + p.first, p.count, m_scratch.begin() + at);
        at += static_cast<int>(p.count);
    }
    // Swapping keeps both buffers' memory for later frames.
    vertices.swap(m_scratch);
    m_moved = false;
}

void DrawPass::Reset(bool merge) {
    m_merge = merge;
    // The vertices stay allocated and are overwritten from the start.
    m_size = 0;
    m_open = 0;
    batches.clear();
    m_boxes.clear();
    m_pieces.clear();
    m_moved = false;
    clear = false;
    clearGradient = 0;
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
    p.Reset(mergeRuns);
    p.clip = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return p;
}

void FrameDrawing::Finish() {
    // Passes beyond passCount are left from a busier frame and are skipped.
    for (int i = 0; i < passCount; ++i)
        passes[static_cast<size_t>(i)].Finish();
}

SDL_Color ToSdlColor(Color c) {
    auto to8 = [](float v) {
        // Adding 0.5 rounds to nearest: 0.5 gives 128.
        return static_cast<Uint8>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
    };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

}  // namespace host

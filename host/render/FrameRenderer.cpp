/*
 * Runs each frame in a fixed order: begin, world passes, UI passes above them, finish, then
 * drawing from the finished list.
 */
#include "host/render/FrameRenderer.h"

namespace host {

const FrameDrawing& FrameRenderer::Build(const Engine& engine, int width, int height) {
    m_frame.Begin(width, height);
    m_world.Build(engine, m_frame);
    m_ui.Build(m_frame);
    m_frame.Finish();
    return m_frame;
}

void FrameRenderer::Render(const Engine& engine, int width, int height) {
    Build(engine, width, height);
    m_drawer.Draw(m_frame);
}

}  // namespace host

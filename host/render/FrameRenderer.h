#pragma once
// Draws a whole frame of the running game into an SDL renderer: the world
// through every camera, then the UI canvases on top. The window loop and the
// headless screenshot use the same object.

#include "host/render/DrawList.h"
#include "host/render/SdlDrawer.h"
#include "host/render/UiRenderer.h"
#include "host/render/WorldRenderer.h"

struct SDL_Renderer;

namespace host {

class Engine;

class FrameRenderer {
public:
    explicit FrameRenderer(SDL_Renderer* target) : m_drawer(target) {}

    // Builds the frame for a screen of `width` x `height` pixels without drawing it.
    const FrameDrawing& Build(const Engine& engine, int width, int height);
    // Builds and draws the frame (the caller presents).
    void Render(const Engine& engine, int width, int height);

    const RenderStats& Stats() const { return m_world.Stats(); }
    // Off, the world renderer lights every mesh again each frame (see WorldRenderer).
    void SetMeshCache(bool on) { m_world.SetMeshCache(on); }
    // Off, draws keep strictly to their order instead of merging runs (see DrawList).
    void SetMergeRuns(bool on) { m_frame.mergeRuns = on; }
    const UiRenderer& Ui() const { return m_ui; }
    const SdlDrawer& Drawer() const { return m_drawer; }
    SdlDrawer& Drawer() { return m_drawer; }

private:
    WorldRenderer m_world;
    UiRenderer m_ui;
    FrameDrawing m_frame;
    SdlDrawer m_drawer;
};

}  // namespace host

#pragma once
// A screen-space canvas: the root of a tree of UI elements drawn over the
// world. A root canvas (one with no canvas above it) lays out its own rect
// inside the screen in canvas units, like any rect inside its parent, so its
// default stretch anchors cover the screen and offsets can keep it inside
// the safe area. A canvas under another canvas is only a part of that tree.
//
// Draw order: root canvases by sorting order (lower first, ties by creation
// order), then each tree depth-first in sibling order; later draws on top.
// Layout runs for every root canvas in UpdateAllCanvases, which the event
// system calls at the start of each frame and the renderer before it draws.

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {

class Graphic;
class RectTransform;
class CanvasScaler;
template <class T>
class TypeBuilder;

enum class CanvasRenderMode : uint8_t { ScreenSpaceOverlay };

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    static void Reflect(TypeBuilder<Canvas>& type);

    // Every live root canvas, in draw order (lowest sorting order first).
    static std::vector<Canvas*> RootCanvases();
    // Lays out every root canvas that is active and enabled.
    static void UpdateAllCanvases();

    CanvasRenderMode RenderMode() const { return m_renderMode; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // True when no active canvas lies above this one in the hierarchy.
    bool IsRootCanvas() const;
    // The canvas at the root of this canvas's tree (itself when it is a root).
    Canvas* RootCanvas();

    // Pixels per canvas unit: the scaler's factor, or 1 without a scaler.
    float ScaleFactor() const;
    // The canvas's rect transform (added, stretched, when missing).
    RectTransform& GetRectTransform();

    // Lays out this canvas and everything under it now (root canvases only;
    // for a nested canvas it lays out its root).
    void UpdateLayout();

    // The graphics of this tree that are active and enabled, in draw order.
    void CollectGraphics(std::vector<Graphic*>& out) const;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    CanvasRenderMode m_renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
};

// How a canvas's scale factor follows the screen.
enum class CanvasScaleMode : uint8_t {
    ConstantPixelSize,   // the factor is `scaleFactor`
    ScaleWithScreenSize  // the factor matches the reference resolution
};

// Sits beside a Canvas and sets its scale factor. With ScaleWithScreenSize the
// factor blends, in log space, between width / reference width (match 0) and
// height / reference height (match 1), so a layout made for the reference
// resolution keeps its proportions on other screens.
class CanvasScaler : public Component {
public:
    static void Reflect(TypeBuilder<CanvasScaler>& type);

    CanvasScaleMode ScaleMode() const { return m_uiScaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { m_uiScaleMode = mode; }
    Vector2 ReferenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vector2 r) { m_referenceResolution = r; }
    // 0 matches the width, 1 the height, in between blends.
    float MatchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_matchWidthOrHeight = m; }
    float ConstantScaleFactor() const { return m_scaleFactor; }
    void SetConstantScaleFactor(float f) { m_scaleFactor = f; }

    // The factor for a screen of `width` x `height` pixels (always > 0).
    float ScaleFactorFor(float width, float height) const;

private:
    CanvasScaleMode m_uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 m_referenceResolution{720, 1280};
    float m_matchWidthOrHeight = 0;
    float m_scaleFactor = 1;
};

}  // namespace host

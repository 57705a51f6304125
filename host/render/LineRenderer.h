#pragma once
// Draws a polyline as a ribbon that faces the camera. The width along the
// line follows a curve over the line's length (0 at the first point, 1 at
// the last) times a multiplier; an empty curve means a width of 1.

#include <vector>

#include "host/data/AnimationCurve.h"
#include "host/render/Renderer.h"

namespace host {

class LineRenderer : public Renderer {
public:
    int PositionCount() const { return static_cast<int>(m_positions.size()); }
    // Resizes the point list (new points at the origin).
    void SetPositionCount(int count);
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    const std::vector<Vector3>& Positions() const { return m_positions; }
    // Points in world space (default) or in the object's local space.
    bool UseWorldSpace() const { return m_useWorldSpace; }
    void SetUseWorldSpace(bool world) { m_useWorldSpace = world; }

    const AnimationCurve& WidthCurve() const { return m_widthCurve; }
    void SetWidthCurve(AnimationCurve curve) { m_widthCurve = std::move(curve); }
    float WidthMultiplier() const { return m_widthMultiplier; }
    void SetWidthMultiplier(float m) { m_widthMultiplier = m; }
    // Width at `t` along the line (0 first point, 1 last).
    float WidthAt(float t) const;

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }

    // The points in world space.
    std::vector<Vector3> WorldPositions() const;

    Color AnimatedColour() const override { return m_color; }
    void SetAnimatedColour(const Color& colour) override { m_color = colour; }
    bool WorldBounds(Vector3& centre, float& radius) const override;

    static void Reflect(TypeBuilder<LineRenderer>& type);

private:
    std::vector<Vector3> m_positions;
    bool m_useWorldSpace = true;
    AnimationCurve m_widthCurve;
    float m_widthMultiplier = 1;
    Color m_color = Color::White();
};

}  // namespace host

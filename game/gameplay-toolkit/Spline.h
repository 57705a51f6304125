#pragma once
// A chain of cubic Bezier curves that share their end points: the path that
// pattern movements follow, spline drawers render and spline placers fill.
//
// Points are stored in the spline's local space as anchor, handle, handle,
// anchor, ... so a chain of n curves has 3n + 1 points; curve c runs over
// points 3c .. 3c + 3. Each anchor has one control-point mode, shared with the
// handles on either side of it, that keeps those handles free, aligned or
// mirrored when one of them is edited. In a loop the last anchor coincides
// with the first and shares its mode. A parameter t runs from 0 to 1 over the
// whole chain, each curve taking an equal share of it, or a share of its
// length when distributed evaluation is on.
//
// At run time the users only evaluate; the editing operations keep the
// invariants (at least 4 points, 3n + 1 of them, n + 1 modes) for tools and
// code that build splines. A spline read from a file that breaks them is
// repaired when it is created, with a logged error naming the field.

#include <cstdint>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Spline : public host::Component {
public:
    enum class BezierControlPointMode : int32_t { Free = 0, Aligned = 1, Mirrored = 2 };

    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<Spline>& type);

    // ---- evaluation

    // The point at `t`: in world space when the spline is in world space, else local.
    host::Vector3 GetPoint(float t) const;
    // The point at `t` in local space, spread by length shares or equally.
    host::Vector3 GetPointInternal(float t, bool distributedEvaluation) const;
    // The first derivative at `t` (local, equal spread) minus the transform's local position.
    host::Vector3 GetVelocity(float t) const;
    // Length of the polyline sampled between two parameters (ends clamped to 0..1).
    float GetLengthApproximately(float startNormalizedT, float endNormalizedT,
                                 float accuracy) const;
    // The sampled point nearest to `worldPos` (t = 0 up to, not including, 1);
    // `normalizedT` receives its parameter, -1 when nothing was sampled.
    host::Vector3 FindClosestPoint(host::Vector3 worldPos, float& normalizedT,
                                   float accuracy) const;

    // Number of cubic curves; 0 when there are fewer than 4 points.
    int CurveCount() const;
    int ControlPointCount() const { return static_cast<int>(m_points.size()); }
    // The stored (local) point; the origin for an index outside the points.
    host::Vector3 GetControlPoint(int index) const;
    // The mode governing point `index` (its anchor's); Free outside the modes.
    BezierControlPointMode GetControlPointMode(int index) const;

    // ---- editing

    // Moves a point (taken in world space when the spline is in world space);
    // an anchor carries its handles along, then the mode is enforced.
    void SetControlPoint(int index, host::Vector3 point);
    // Sets the mode of the point's anchor (both ends of a loop together) and enforces it.
    void SetControlPointMode(int index, BezierControlPointMode mode);
    bool Loop() const { return m_loop; }
    // Closing the loop puts the last point onto the first and gives it the first mode.
    void SetLoop(bool loop);
    // Inserts an anchor between anchors `point` - 1 and `point`, halfway
    // between them, with handles one unit to either side along x. Does
    // nothing for 0 or an anchor past the end.
    void AddPointAtIndex(int point);
    const std::vector<host::Vector3>& Points() const { return m_points; }
    // Replaces the points and nothing else (modes and length shares stay).
    void SetPoints(std::vector<host::Vector3> points) { m_points = std::move(points); }
    // One straight curve from (1, 0, 0) to (4, 0, 0) with two free anchors.
    void Reset();
    // Reset, only when there are no points.
    void InitSpline();

    // ---- settings normally made in the editor

    const std::vector<BezierControlPointMode>& Modes() const { return m_modes; }
    void SetModes(std::vector<BezierControlPointMode> modes) { m_modes = std::move(modes); }
    bool DistributedEvaluation() const { return m_distributedEvaluation; }
    void SetDistributedEvaluation(bool on) { m_distributedEvaluation = on; }
    void SetWorldSpace(bool on) { m_isInWorldSpace = on; }

    bool ShowDirection() const { return m_showDirection; }
    bool RenderWhenNotSelected() const { return m_renderWhenNotSelected; }
    host::Color GetDirectionColour() const { return m_directionColour; }
    float GetDirectionScale() const { return m_directionScale; }
    int GetDirectionStepSize() const { return m_stepsPerCurve; }
    bool IsInWorldSpace() const { return m_isInWorldSpace; }

    // ---- length shares

    // Each curve's share of the chain's length, as computed at creation.
    const std::vector<float>& SegmentDistribution() const { return m_segmentDistribution; }
    // Computes the shares from the current points (at creation; tools call it after edits).
    // A chain of no length gets equal shares.
    void CalculateDistribution();

    // The parameter step for an accuracy: 0.2 for 0 or less, else 1 / accuracy
    // clamped to 0.001 .. 0.2.
    static float AccuracyToStepSize(float accuracy);
    // The cubic Bezier point and first derivative at `t` (clamped to 0..1).
    static host::Vector3 GetPoint(host::Vector3 p0, host::Vector3 p1, host::Vector3 p2,
                                  host::Vector3 p3, float t);
    static host::Vector3 GetFirstDerivative(host::Vector3 p0, host::Vector3 p1, host::Vector3 p2,
                                            host::Vector3 p3, float t);

protected:
    // Repairs authored data that breaks the invariants, then computes the length shares.
    void OnCreate() override;

private:
    // The first point of the curve that `t` falls on, and the parameter on it.
    void Locate(float t, int& first, float& local) const;
    // Maps `t` through the length shares (see GetPointInternal).
    float Distribute(float t) const;
    void SetControlPointLocal(int index, host::Vector3 point);
    void EnforceMode(int index);
    void RepairAuthoredData();

    std::vector<host::Vector3> m_points;
    std::vector<BezierControlPointMode> m_modes;
    bool m_loop = false;
    bool m_distributedEvaluation = false;
    bool m_isInWorldSpace = false;
    bool m_showDirection = false;
    host::Color m_directionColour{0, 1, 0, 1};
    int32_t m_stepsPerCurve = 10;
    float m_directionScale = 0.5f;
    bool m_renderWhenNotSelected = false;
    std::vector<float> m_segmentDistribution;
};

}  // namespace OBGameplay

/*
 * Turns a spline into the points of a line renderer. OnStart settles which renderer is used,
 * either one found on a copied template or one on a new child object, and keeps it in m_lr. Both
 * OnStart and the physics step go through AddPointsSpline, which takes fresh samples from
 * SamplePoints and hands them to that renderer. Without a spline, OnStart logs an error and leaves
 * m_lr unset, so the physics step then has nothing to draw into.
 */
#include "game/gameplay-toolkit/SplineDrawer.h"

#include <cmath>
#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/Spline.h"
#include "game/gameplay-toolkit/ToolkitSupport.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/render/LineRenderer.h"

namespace OBGameplay {

namespace {
// A line renderer draws at most 65536 points; more steps would only be cut off.
constexpr float kMaxSteps = 65535.0f;
}  // namespace

void SplineDrawer::Reflect(host::TypeBuilder<SplineDrawer>& type) {
    type.Field("m_updateInRealtime", &SplineDrawer::m_updateInRealtime)
        .Field("m_spline", &SplineDrawer::m_spline)
        .Field("m_lineRenderPrefab", &SplineDrawer::m_lineRenderPrefab)
        .Field("m_lineMat", &SplineDrawer::m_lineMat)
        .Field("m_lineCurve", &SplineDrawer::m_lineCurve)
        .Field("m_accuracy", &SplineDrawer::m_accuracy);
}

host::LineRenderer* SplineDrawer::LineRender() const {
    return m_lr.Get();
}

void SplineDrawer::SetSpline(Spline* spline) {
    m_spline.Reset(spline);
}

void SplineDrawer::OnStart() {
    if (!m_spline) {
        host::Log::Error("Spline is null", &GetGameObject());
        return;
    }
    if (m_accuracy > kMaxSteps) {
        host::Log::Error("SplineDrawer on " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_accuracy\" is " + std::to_string(m_accuracy) +
                             "; a line takes at most " +
                             std::to_string(static_cast<int>(kMaxSteps)) + " steps, which are used",
                         this);
        // The cap is written back to the field, so later redraws use the same limited step count.
        m_accuracy = kMaxSteps;
    }
    // This becomes true once a copy exists, even if it carries no LineRenderer. In that case m_lr
    // stays empty, no fallback line is made, and the physics step skips drawing.
    bool copied = false;
    if (!m_lineRenderPrefab.empty()) {
        // A path that does not load is logged by the resources; the line is then made here.
        if (const host::GameObject* original = host::Resources::Load(m_lineRenderPrefab)) {
            if (host::GameObject* copy = host::Instantiate(*original, &GetTransform(), false)) {
                copied = true;
                m_lr.Reset(copy->GetComponent<host::LineRenderer>());
                if (m_lr)
                    AddPointsSpline();
            }
        }
    }
    if (copied)
        return;
    host::GameObject* line =
        GetGameObject().GetEngine().CreateGameObject("LineRender", GetGameObject().GetScene());
    line->GetTransform().SetParent(&GetTransform(), false);
    m_lr.Reset(line->AddComponent<host::LineRenderer>());
    AddPointsSpline();
    // Material and width curve go onto the line made here; a copied template keeps its own look.
    if (m_lineMat)
        m_lr->SetSharedMaterial(m_lineMat);
    m_lr->SetWidthCurve(m_lineCurve);
}

void SplineDrawer::OnPhysicsStep() {
    // AddPointsSpline dereferences m_lr unchecked, so its callers must test it first.
    if (m_updateInRealtime && m_lr && m_spline)
        AddPointsSpline();
}

std::vector<host::Vector3> SplineDrawer::SamplePoints() const {
    std::vector<host::Vector3> points;
    const Spline* spline = m_spline.Get();
    // Written as a negated comparison so that a NaN accuracy is turned away along with negative
    // ones.
    if (!spline || !(m_accuracy >= 0.0f))
        return points;
    // Limited again here because this method is public and can run before OnStart or after another
    // SetAccuracy call.
    const float accuracy = std::fmin(m_accuracy, kMaxSteps);
    // Zero accuracy avoids the division and yields a single sample at t = 0.
    const float step = accuracy > 0.0f ? 1.0f / accuracy : 0.0f;
    points.reserve(static_cast<size_t>(accuracy) + 1);
    float t = 0.0f;
    // Counting with k fixes the number of samples regardless of rounding in t. An accuracy of 4
    // gives t = 0, 0.25, 0.5, 0.75 and 1; 2.5 gives 0, 0.4 and 0.8, so the line stops short of the
    // end.
    for (int k = 0; static_cast<float>(k) <= accuracy; ++k) {
        points.push_back(spline->GetPoint(t));
        t += step;
    }
    return points;
}

void SplineDrawer::AddPointsSpline() {
    std::vector<host::Vector3> points = SamplePoints();
    // The size has to be read before the vector is moved away on the next line.
    m_lr->SetPositionCount(static_cast<int>(points.size()));
    m_lr->SetPositions(std::move(points));
}

}  // namespace OBGameplay

/*
 * Fills a spline with copies of a template, once, when the component starts. OnStart checks the
 * spline, the template and the density in that order, and gives up at the first one it cannot use.
 * It then walks the parameter t along the spline, parents each copy to this object and records it
 * in m_placed.
 */
#include "game/gameplay-toolkit/SplinePlacer.h"

#include <string>

#include "game/core-gameplay/ObjectPath.h"
#include "game/gameplay-toolkit/Spline.h"
#include "game/gameplay-toolkit/ToolkitSupport.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Transform.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"

namespace OBGameplay {

namespace {
// Copies one placer may make: a density from a file cannot ask for unbounded objects.
constexpr float kMaxCopies = 10000.0f;
}  // namespace

void SplinePlacer::Reflect(host::TypeBuilder<SplinePlacer>& type) {
    type.Field("m_spline", &SplinePlacer::m_spline)
        .Field("m_density", &SplinePlacer::m_density)
        .Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn)
        .Field("m_faceDirection", &SplinePlacer::m_faceDirection)
        .Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

void SplinePlacer::SetSpline(Spline* spline) {
    m_spline.Reset(spline);
}

void SplinePlacer::OnStart() {
    const Spline* spline = m_spline.Get();
    if (!spline) {
        host::Log::Error("Spline is null", &GetGameObject());
        return;
    }
    // An empty path, or one that does not load (logged by the resources), leaves nothing to copy.
    const host::GameObject* original =
        m_objectToSpawn.empty() ? nullptr : host::Resources::Load(m_objectToSpawn);
    // Reached both for an empty path and for one that failed to load, so the two cases share this
    // message.
    if (!original) {
        host::Log::Error("Object to spawn on spline is null", &GetGameObject());
        return;
    }
    // A zero, negative or NaN density places nothing and logs nothing.
    if (!(m_density > 0.0f))
        return;
    float density = m_density;
    if (density > kMaxCopies) {
        host::Log::Error("SplinePlacer on " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_density\" is " + std::to_string(m_density) +
                             "; at most " + std::to_string(static_cast<int>(kMaxCopies)) +
                             " copies are placed",
                         this);
        // Only the local value is capped; m_density keeps what was authored.
        density = kMaxCopies;
    }
    const float step = 1.0f / density;
    const host::Vector3 up = AxisOf(GetTransform(), static_cast<int32_t>(m_rotationDirection));
    float t = 0.0f;
    // The count is bounded by k, not t, so rounding in the running sum cannot add or drop a copy.
    // A density of 3 places copies at t = 0, 1/3 and 2/3; 2.5 has a step of 0.4 and places three,
    // at 0, 0.4 and 0.8.
    for (int k = 0; static_cast<float>(k) < density; ++k, t += step) {
        host::GameObject* copy = host::Instantiate(*original, spline->GetPoint(t),
                                                   host::Quaternion::Identity(), &GetTransform());
        // A failed copy leaves its place empty: k and t still advance, so the others keep their
        // positions and m_placed ends up shorter.
        if (!copy)
            continue;
        if (m_faceDirection)
            copy->GetTransform().LookAt(GetTransform().LocalPosition() + spline->GetVelocity(t),
                                        up);
        m_placed.emplace_back(copy);
    }
}

}  // namespace OBGameplay

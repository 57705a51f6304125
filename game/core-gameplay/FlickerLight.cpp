/*
 * Moves the light's intensity along straight segments, one fixed step at a time. _lastIntensity is
 * where the segment starts, _targetIntensity where it ends and _timePassed the time spent on it;
 * all three are renewed together on arrival. OnEnable has to find the light first, since a step
 * without one does nothing.
 */
#include "game/core-gameplay/FlickerLight.h"

#include <algorithm>
#include <cmath>

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/Light.h"

void FlickerLight::Reflect(host::TypeBuilder<FlickerLight>& type) {
    type.Field("MinLightIntensity", &FlickerLight::MinLightIntensity)
        .Field("MaxLightIntensity", &FlickerLight::MaxLightIntensity)
        .Field("AccelerateTime", &FlickerLight::AccelerateTime);
}

void FlickerLight::OnEnable() {
    // Enabling the component again keeps the light and the segment in progress.
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    _lt = GetGameObject().GetComponent<host::Light>();
    host::Light* light = _lt.Get();
    if (!light) {
        host::Log::Error("FlickerLight of " + QuotedObjectPath(GetGameObject()) +
                             ": the object has no Light to flicker",
                         this);
        return;
    }
    // The first segment runs from the light's own intensity to the initial target of 1; random
    // targets follow.
    _lastIntensity = light->Intensity();
    FlickerStep(host::Time::FixedDeltaTime());
}

void FlickerLight::OnPhysicsStep() {
    FlickerStep(host::Time::FixedDeltaTime());
}

void FlickerLight::FlickerStep(float stepSeconds) {
    host::Light* light = _lt.Get();
    if (!light)
        return;
    _timePassed += stepSeconds;
    // A zero or negative time reaches the target at once instead of dividing by zero.
    const float k = AccelerateTime > 0 ? std::min(_timePassed / AccelerateTime, 1.0f) : 1.0f;
    // Computed from the segment's start, not from the previous step: going from 1 to 2 in 0.15 s,
    // after 0.06 s k is 0.4 and the intensity 1.4.
    light->SetIntensity(_lastIntensity + (_targetIntensity - _lastIntensity) * k);
    const float reached = light->Intensity();
    if (std::fabs(static_cast<double>(reached) - static_cast<double>(_targetIntensity)) <
        Tolerance) {
        _lastIntensity = reached;
        _targetIntensity =
            MinLightIntensity + (MaxLightIntensity - MinLightIntensity) * NextRandom();
        _timePassed = 0;
    }
}

// A uniform value in [0, 1) from a small xorshift generator.
float FlickerLight::NextRandom() {
    // Zero would map to itself for ever, which is why SetSeed replaces a seed of 0 with 1.
    m_random ^= m_random << 13;
    m_random ^= m_random >> 17;
    m_random ^= m_random << 5;
    // The 24 bits kept fit a float exactly, so the largest result is 16777215 / 16777216 and never
    // rounds up to 1.
    return static_cast<float>(m_random >> 8) / static_cast<float>(1u << 24);
}

#pragma once
// Makes a light's intensity wander: it eases toward a random target between
// two bounds and picks the next target as soon as it gets there.
//
// The targets come from the light's own generator, not the game's shared
// one, so a flickering light never changes which levels a seed builds.

#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
class Light;
template <class T>
class TypeBuilder;
}  // namespace host

class FlickerLight : public host::Component {
public:
    // How close to its target the intensity must come to count as there.
    static constexpr double Tolerance = 0.0001;

    static void Reflect(host::TypeBuilder<FlickerLight>& type);

    float TargetIntensity() const { return _targetIntensity; }
    // Seeds the light's own generator (the same seed gives the same targets).
    void SetSeed(uint32_t seed) { m_random = seed ? seed : 1u; }

protected:
    void OnEnable() override;
    void OnPhysicsStep() override;

private:
    void FlickerStep(float stepSeconds);
    float NextRandom();

    float MinLightIntensity = 0.5f;
    float MaxLightIntensity = 2.3f;
    float AccelerateTime = 0.15f;
    float _targetIntensity = 1;
    float _lastIntensity = 1;
    float _timePassed = 0;
    host::Ref<host::Light> _lt;
    uint32_t m_random = 0x2545F491u;
    bool m_enabledOnce = false;
};

#pragma once
// The apex marker of the aim: placed at the predicted height of the jump
// above its rest position, and spinning 3 degrees about its local z axis
// every frame.

#include "host/core/Component.h"

class ThrowAim : public host::Component {
public:
    static constexpr float DEGREES_PER_FRAME = 3.0f;

    // Places the marker at local (0, y × t, 0), t clamped to 0..1.
    void UpdateAim(float y, float t);

protected:
    void OnUpdate() override;
};

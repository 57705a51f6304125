/*
 * Sets the marker's local position on request and turns it every frame.
 */
#include "game/core-gameplay/ThrowAim.h"

#include "host/core/Transform.h"

void ThrowAim::UpdateAim(float y, float t) {
    GetTransform().SetLocalPosition(
        host::Vector3::Lerp(host::Vector3::Zero(), host::Vector3(0, y, 0), t));
}

void ThrowAim::OnUpdate() {
    host::Transform& t = GetTransform();
    // Not scaled by frame time: 60 frames per second give 180 degrees a second, 30 give 90.
    t.SetLocalRotation(t.LocalRotation() *
                       host::Quaternion::AngleAxis(DEGREES_PER_FRAME, {0, 0, 1}));
}

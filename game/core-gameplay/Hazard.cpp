/*
 * Turns a hazard's visuals a little each frame, when spinning is switched on and the visuals are
 * set.
 */
#include "game/core-gameplay/Hazard.h"

#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"

void Hazard::Reflect(host::TypeBuilder<Hazard>& type) {
    type.Field("m_visuals", &Hazard::m_visuals).Field("m_rotatevisuals", &Hazard::m_rotatevisuals);
}

void Hazard::OnUpdate() {
    if (!m_rotatevisuals || !m_visuals)
        return;
    host::Transform& t = m_visuals->GetTransform();
    const float degrees = SPIN_DEGREES_PER_SECOND * host::Time::DeltaTime();
    // Multiplying on the right turns about the object's own z axis; a 0.02 second frame adds 1.6
    // degrees.
    t.SetLocalRotation(t.LocalRotation() * host::Quaternion::AngleAxis(degrees, {0, 0, 1}));
}

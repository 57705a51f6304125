/*
 * Turns a held drag into changes of a body's velocity, split over two callbacks that share
 * m_directionVec. OnUpdate samples the pointer and writes the direction; OnPhysicsStep reads it to
 * push the body and, if asked, to turn the object. OnCreate fills the body and camera references
 * first, and the later callbacks test them because either may be missing.
 */
#include "game/gameplay-toolkit/input/InfinityControls.h"

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/PointerInput.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"

void InfinityControls::Reflect(host::TypeBuilder<InfinityControls>& type) {
    type.Field("m_speed", &InfinityControls::m_speed)
        .Field("m_rotationLerp", &InfinityControls::m_rotationLerp)
        .Field("m_direction", &InfinityControls::m_direction)
        .Field("m_setLookAt", &InfinityControls::m_setLookAt);
}

void InfinityControls::OnCreate() {
    m_body.Reset(GetGameObject().GetComponent<host::Rigidbody>());
    m_camera.Reset(host::Camera::Main());
    if (!m_body)
        host::Log::Error("InfinityControls on " + QuotedObjectPath(GetGameObject()) +
                             ": the object has no Rigidbody; nothing is pushed",
                         this);
    if (!m_camera)
        host::Log::Error("InfinityControls on " + QuotedObjectPath(GetGameObject()) +
                             ": there is no main camera; drags are not read",
                         this);
}

host::Vector3 InfinityControls::ViewportPointer() const {
    const host::Vector2 p = GetGameObject().GetEngine().Pointer().Position();
    const host::Rect r = m_camera->GetRect();
    const float w = static_cast<float>(host::DeviceScreen::Width());
    const float h = static_cast<float>(host::DeviceScreen::Height());
    // An empty side counts as 1, so the division below never divides by zero for it. Example:
    // screen width 1000, rectangle x 0.5 and width 0.5, pointer x 750 gives (0.75 - 0.5) / 0.5 =
    // 0.5.
    const float vw = r.width > 0 ? r.width : 1.0f, vh = r.height > 0 ? r.height : 1.0f;
    return {(p.x / w - r.x) / vw, (p.y / h - r.y) / vh, 0};
}

void InfinityControls::OnUpdate() {
    const host::PointerInput& pointer = GetGameObject().GetEngine().Pointer();
    if (!m_camera) {
        m_directionVec = host::Vector3::Zero();
        return;
    }
    // The press is stored before the held test, so the first held frame measures from the new
    // start and not from the previous drag's.
    if (pointer.GetDown())
        m_initialMousePress = ViewportPointer();
    if (pointer.GetHeld()) {
        // Normalizing drops the drag's length: a short drag pushes as hard as a long one.
        const host::Vector3 v = (ViewportPointer() - m_initialMousePress).Normalized();
        m_directionVec = {v.x, 0, v.y};
    } else {
        m_directionVec = host::Vector3::Zero();
    }
}

void InfinityControls::OnPhysicsStep() {
    if (m_directionVec == host::Vector3::Zero())
        return;
    // The enum's values, 1 and -1, serve directly as the factor, so INVERT reverses both the push
    // and the facing.
    const float sign = static_cast<float>(m_direction);
    const float dt = GetGameObject().GetEngine().GetTime().fixedDeltaTime;
    if (host::Rigidbody* body = m_body.Get()) {
        // The step length enters twice, here and in the velocity change. With speed 10, step 0.02
        // and mass 1 the force is 0.2 and the velocity grows by 0.004 per step.
        const host::Vector3 force = m_directionVec * (m_speed * sign * dt);
        body->SetVelocity(body->Velocity() + force * (dt / body->Mass()));
    }
    if (m_setLookAt) {
        host::Vector3 look = m_directionVec * sign;
        look.y = 0;
        host::Transform& t = GetTransform();
        t.SetRotation(host::Quaternion::Slerp(t.Rotation(), host::Quaternion::LookRotation(look),
                                              m_rotationLerp));
    }
}

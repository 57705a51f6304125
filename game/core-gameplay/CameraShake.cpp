/*
 * Offsets the camera's view for a moment whenever the death count rises. OnLateUpdate compares the
 * count with the last one seen, calls Shake on an increase, then runs m_remaining down and applies
 * the matching OffsetAt value.
 */
#include "game/core-gameplay/CameraShake.h"

#include <cmath>

#include "game/core-gameplay/GameManager.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/save/FrameworkBuckets.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"

void CameraShake::Reflect(host::TypeBuilder<CameraShake>&) {}

void CameraShake::OnCreate() {
    m_camera = GetGameObject().GetComponent<host::Camera>();
}

bool CameraShake::ReducedMotion() {
    return Obran::GetInt(OBCore::BucketDevice::REDUCED_MOTION, 0) == 1;
}

host::Vector3 CameraShake::OffsetAt(float elapsed) {
    // Written as a negated range so that NaN also gives no offset.
    if (!(elapsed >= 0 && elapsed < DURATION_SECONDS))
        return host::Vector3::Zero();
    const float left = 1.0f - elapsed / DURATION_SECONDS;
    const float decay = left * left;
    // Two frequencies that never line up, so the wobble does not read as a loop.
    const float x = std::sin(elapsed * 2.0f * host::Mathf::PI * 23.0f);
    // The phase of 1.3 makes the shake visible from its first moment: at elapsed 0, x is 0 but the
    // vertical offset is already about 0.116.
    const float y = std::sin(elapsed * 2.0f * host::Mathf::PI * 17.0f + 1.3f);
    return {AMPLITUDE * decay * x, AMPLITUDE * 0.6f * decay * y, 0};
}

void CameraShake::Shake() {
    if (ReducedMotion()) {
        m_remaining = 0;
        Apply(host::Vector3::Zero());
        return;
    }
    m_remaining = DURATION_SECONDS;
    Apply(OffsetAt(0));
}

void CameraShake::OnLateUpdate() {
    if (const GameManager* game = GameManager::ExistingInstance()) {
        const int32_t deaths = game->Deaths();
        // The first count seen is only recorded, so earlier deaths cause no shake; a count that
        // drops is likewise just taken over.
        if (m_deathsSeen >= 0 && deaths > m_deathsSeen)
            Shake();
        m_deathsSeen = deaths;
    }
    if (m_remaining <= 0)
        return;
    m_remaining -= host::Time::DeltaTime();
    Apply(m_remaining > 0 ? OffsetAt(DURATION_SECONDS - m_remaining) : host::Vector3::Zero());
}

// No late update runs while disabled, so a leftover offset would stay on the picture.
void CameraShake::OnDisable() {
    m_remaining = 0;
    Apply(host::Vector3::Zero());
}

void CameraShake::Apply(host::Vector3 offset) {
    if (host::Camera* camera = m_camera.Get())
        camera->SetViewOffset(offset);
}

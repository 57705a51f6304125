/*
 * Moves a material's texture offset a little each frame. The first enable looks up the material,
 * and a null one turns OnUpdate into a no-op after a single logged error.
 */
#include "game/core-gameplay/Backplane.h"

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/MeshRenderer.h"

void Backplane::Reflect(host::TypeBuilder<Backplane>&) {}

void Backplane::OnEnable() {
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    auto* renderer = GetGameObject().GetComponent<host::MeshRenderer>();
    m_material = renderer ? renderer->SharedMaterial() : nullptr;
    if (!m_material)
        host::Log::Error("Backplane of " + QuotedObjectPath(GetGameObject()) +
                             ": expected a MeshRenderer with a material; nothing scrolls",
                         this);
}

// The shared material moves, so every mesh drawn with it scrolls together.
void Backplane::OnUpdate() {
    if (!m_material)
        return;
    // Scaling by frame time keeps the speed independent of frame rate: a 0.02 s frame moves both
    // axes by 0.01.
    const float step = SPEED * host::Time::DeltaTime();
    const host::Vector2 offset = m_material->MainTextureOffset();
    m_material->SetMainTextureOffset({offset.x + step, offset.y + step});
}

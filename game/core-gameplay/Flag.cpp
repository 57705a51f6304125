/*
 * Reacts to a trigger entry through the Animator and Collider on its own object, and tolerates
 * either being absent.
 */
#include "game/core-gameplay/Flag.h"

#include "host/anim/Animator.h"
#include "host/core/GameObject.h"
#include "host/physics/Collider.h"

void Flag::OnTriggerEnter(host::Collider& /*other*/) {
    if (auto* animator = GetGameObject().GetComponent<host::Animator>())
        animator->Play(HIDE_STATE);
    if (auto* own = GetGameObject().GetComponent<host::Collider>())
        own->SetEnabled(false);
}

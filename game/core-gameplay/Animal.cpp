/*
 * Supplies the animation state names that Character leaves empty; Character::PlayAnimation returns
 * early on an empty name, so without them the animal would not animate.
 */
#include "game/core-gameplay/Animal.h"

#include "host/data/Reflection.h"

void Animal::Reflect(host::TypeBuilder<Animal>& type) {
    ReflectFields(type);
}

void Animal::OnCreate() {
    Character::OnCreate();
    m_idleAnim = "BouncyIdle";
    m_preJumpAnim = "BouncyPreJump";
    m_jumpAnim = "BouncyJump";
    m_squishAnim = "BouncyLoseSquish";
    m_headHitAnim = "BouncyLoseHittingHead";
    m_jumpLeft = "BouncyJumpLeft";
    m_jumpRight = "BouncyJumpRighttoLeft";
    m_idleRight = "BouncyIdleRight";
}

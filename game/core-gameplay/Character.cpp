/*
 * Takes one animal from press to landing or death, with flags as its state. A press sets
 * m_chargingJump, per-frame polling grows m_jumpForce, and the release turns that into body
 * velocity and arms m_canCollideAgain, so that a single contact settles the jump through EndOfJump
 * or HitHead. Both kinds of death meet in Die, which freezes the body and tells the game flow.
 * Apart from this, Puppet, GoAside and GoCenter take control away or give it back through
 * SetControlled.
 */
#include "game/core-gameplay/Character.h"

#include <algorithm>

#include "game/core-gameplay/Animal.h"
#include "game/core-gameplay/DottedLineRender.h"
#include "game/core-gameplay/GameFlow.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/GameplaySounds.h"
#include "game/core-gameplay/Gate.h"
#include "game/core-gameplay/Hazard.h"
#include "game/core-gameplay/ThrowAim.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "game/framework/ui/PopUpPause.h"
#include "host/anim/Animator.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/physics/Collider.h"
#include "host/physics/Contact.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/PointerInput.h"
#include "host/render/Material.h"

template <class T>
void Character::ReflectFields(host::TypeBuilder<T>& type) {
    type.Field("m_dottedLine", &Character::m_dottedLine)
        .Field("m_throwable", &Character::m_throwable)
        .Field("m_bodyParts", &Character::m_bodyParts)
        .Field("m_redGlowMaterial", &Character::m_redGlowMaterial)
        .Method("MakeCharacterRed", &Character::MakeCharacterRed)
        .Method("ResetCharacterMaterials", &Character::ResetCharacterMaterials)
        .Method("Squished", &Character::Squished)
        .Method("Puppet", &Character::Puppet)
        .Method("GoAside", &Character::GoAside)
        .Method("GoCenter", &Character::GoCenter);
}
// The template's body is visible only here, so Animal.cpp links against these instantiations;
// another subclass that calls ReflectFields needs its own line.
template void Character::ReflectFields<Character>(host::TypeBuilder<Character>&);
template void Character::ReflectFields<Animal>(host::TypeBuilder<Animal>&);

void Character::Reflect(host::TypeBuilder<Character>& type) {
    ReflectFields(type);
}

void Character::OnCreate() {
    m_subscription = TouchArea::Input.SubscribeScoped(this, &Character::OnInput);
    m_animator = GetGameObject().GetComponent<host::Animator>();
    m_rigidbody = GetGameObject().GetComponent<host::Rigidbody>();
    m_collider = GetGameObject().GetComponent<host::Collider>();
    m_bodyMaterials.clear();
    // An empty part still gets an entry, because ResetCharacterMaterials pairs parts and looks by
    // index.
    for (const auto& part : m_bodyParts)
        m_bodyMaterials.push_back(part ? CaptureLook(*part) : PieceLook{});
}

void Character::OnDestroy() {
    m_subscription.Reset();
}

void Character::OnInput(TouchArea::PressType press) {
    if (press != TouchArea::PressType::DOWN || m_puppet)
        return;
    // This only arms the charge; OnUpdate ignores the pointer until the flag is set, then follows
    // the hold and release itself.
    m_chargingJump = true;
    PlayAnimation(m_preJumpAnim, 0);
    PlayGameplaySound(&OBAudio::AudioSoundList::Squish, ProjectAudioChannels::CHANNEL_JUMP);
}

void Character::OnUpdate() {
    if (m_killed || m_jumping || !m_chargingJump)
        return;
    // The pause popup took the press away: the charge ends without a jump.
    if (OBUserInterface::PopUpPause::Current()) {
        CancelCharge();
        return;
    }
    const host::PointerInput& pointer = GetGameObject().GetEngine().Pointer();
    if (pointer.GetDown()) {
        if (m_dottedLine)
            m_dottedLine->GetGameObject().SetActive(true);
        // The release hides the marker too; show it again, or it would be
        // gone from the second jump on.
        if (m_throwable)
            m_throwable->GetGameObject().SetActive(true);
    }
    if (pointer.GetHeld())
        Charge();
    // Tested after the hold, so a frame reporting both still adds its charge before the launch.
    if (pointer.GetUp())
        Release();
}

void Character::Charge() {
    // The first charging frame lifts the force straight to the minimum: 0.02 s adds only about
    // 0.45, which clamps to 15. From there to the cap of 34 takes about 0.84 s (19 / 22.67).
    m_jumpForce = std::clamp(m_jumpForce + host::Time::DeltaTime() * CHARGE_RATE, MIN_JUMP_VELOCITY,
                             MAX_JUMP_VELOCITY);
    // t is the time to the apex, where gravity has used up the launch speed, and h is the height
    // reached there. A force of 15 gives t = 0.27 and h = 2.05, an aim fraction of about 0.19; a
    // force of 34 gives 1.
    const float t = m_jumpForce / AIM_GRAVITY;
    const float h = m_jumpForce * t - AIM_GRAVITY * t * t * 0.5f;
    if (m_throwable)
        m_throwable->UpdateAim(MAX_APEX_HEIGHT, h / MAX_APEX_HEIGHT);
    if (m_dottedLine) {
        const host::Vector3 p = m_dottedLine->GetTransform().Position();
        m_dottedLine->DrawDottedLine(p, p + host::Vector3(0, h, 0));
    }
}

void Character::Release() {
    m_chargingJump = false;
    if (m_dottedLine)
        m_dottedLine->GetGameObject().SetActive(false);
    if (m_throwable)
        m_throwable->GetGameObject().SetActive(false);
    ResetCharacterMaterials();
    PlayAnimation(m_jumpAnim, 0);
    m_jumping = true;
    // Arms exactly one contact for this flight; OnContactBegin disarms it again.
    m_canCollideAgain = true;
    PlayGameplaySound(&OBAudio::AudioSoundList::Jump, ProjectAudioChannels::CHANNEL_JUMP);
    PlayGameplayEffect(GetGameObject().GetEngine(), GameplayEffect::LAUNCH,
                       GetTransform().Position());
    // A press and release within one frame never charged: launch a small hop
    // rather than mark the animal flying without moving (it could never land).
    const float speed = std::max(m_jumpForce, MIN_JUMP_VELOCITY);
    if (m_rigidbody)
        m_rigidbody->SetVelocity({0, speed, 0});
    // Kept separately because m_jumpForce must return to 0 for the next charge.
    m_lastLaunchSpeed = speed;
    m_jumpForce = 0;
}

void Character::OnAppPause(bool paused) {
    if (paused && m_chargingJump && !m_jumping && !m_killed)
        CancelCharge();
}

// Back to standing as before the press: the aim hidden, the charge dropped.
void Character::CancelCharge() {
    m_chargingJump = false;
    m_jumpForce = 0;
    if (m_dottedLine)
        m_dottedLine->GetGameObject().SetActive(false);
    if (m_throwable)
        m_throwable->GetGameObject().SetActive(false);
    ResetCharacterMaterials();
    PlayAnimation(m_idleAnim, 0.125f);
}

void Character::OnContactBegin(const host::ContactInfo& contact) {
    // Contacts while standing, or after the one that settled the flight, are ignored.
    if (!m_canCollideAgain || !contact.otherObject)
        return;
    const host::GameObject& other = *contact.otherObject;
    // Checked before the heights are compared, so a hazard kills even when it lies below the
    // animal.
    if (other.GetComponent<Hazard>()) {
        HitHead();
    } else {
        Gate* gate = other.GetComponentInParent<Gate>(true);
        // The heights are those of the two objects' positions, not of the point of contact.
        const float otherY = other.GetTransform().Position().y;
        const float ownY = GetTransform().Position().y;
        if (otherY > ownY)
            HitHead();
        else if (otherY < ownY)
            EndOfJump(gate);
    }
    m_canCollideAgain = false;
}

void Character::EndOfJump(Gate* gate) {
    PlayAnimation(m_idleAnim, 0.125f);
    PlayGameplayEffect(GetGameObject().GetEngine(), GameplayEffect::LANDING,
                       GetTransform().Position());
    // Falling back onto the gate it left ends the jump without raising the event, so one gate is
    // not counted twice in a row. Something below that belongs to no gate also just ends the jump.
    // The gate is stored before the event is sent, so listeners that ask for LastLandedGate get
    // the new one.
    if (gate && gate != m_lastLandedGate.Get()) {
        m_lastLandedGate = gate;
        GameplayEvents::SendLandedEvent(gate);
    }
    m_jumping = false;
}

void Character::HitHead() {
    PlayAnimation(m_headHitAnim, 0.05f);
    Die();
}

void Character::Squished() {
    PlayAnimation(m_squishAnim, 0.075f);
    Die();
}

void Character::Die() {
    // Nothing in this class clears the flag, and OnUpdate does no more charging once it is set.
    m_killed = true;
    if (m_rigidbody) {
        // The speed is cleared first; the kinematic body then no longer answers to gravity or
        // pushes.
        m_rigidbody->SetVelocity(host::Vector3::Zero());
        m_rigidbody->SetKinematic(true);
    }
    PlayGameplaySound(&OBAudio::AudioSoundList::Lose, ProjectAudioChannels::CHANNEL_MISC);
    PlayGameplayEffect(GetGameObject().GetEngine(), GameplayEffect::DEATH,
                       GetTransform().Position());
    if (GameFlow* flow = GameFlow::Current())
        flow->GameOver();
}

// Input, physics and collider switch together: a puppet ignores presses, does not fall and touches
// nothing while its animation plays.
void Character::SetControlled(bool controlled) {
    m_puppet = !controlled;
    if (m_rigidbody)
        m_rigidbody->SetKinematic(!controlled);
    if (m_collider)
        m_collider->SetEnabled(controlled);
}

void Character::Puppet() {
    PlayAnimation(m_idleRight, 0);
    SetControlled(false);
}

void Character::GoAside() {
    PlayAnimation(m_jumpLeft, 0);
    SetControlled(false);
}

// Control comes back only when the jump animation ends; until then the animal stays as Puppet or
// GoAside left it. The zero cross-fade matters, because the wait takes any other current state to
// mean the jump is over.
void Character::GoCenter() {
    PlayAnimation(m_jumpRight, 0);
    StartRoutine(WaitForAnimationEnd(host::StringToHash(m_jumpRight)));
}

host::Routine Character::WaitForAnimationEnd(int32_t stateHash) {
    // A named awaiter: temporaries holding captures inside a co_await
    // expression are not safe on every compiler we build with.
    auto finished = host::wait_until([this, stateHash] {
        host::Animator* animator = m_animator.Get();
        // Without an animator or the state there is nothing to wait for, and control returns
        // rather than being held back for good.
        if (!animator || !animator->HasState(0, stateHash))
            return true;
        const host::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo();
        // A normalizedTime of 1 is one full play of the state.
        return info.shortNameHash != stateHash || info.normalizedTime >= 1.0f;
    });
    co_await finished;
    SetControlled(true);
}

void Character::MakeCharacterRed() {
    for (const auto& part : m_bodyParts) {
        if (part)
            ApplyMaterial(*part, m_redGlowMaterial);
    }
}

void Character::ResetCharacterMaterials() {
    // Before OnCreate has captured the looks the second list is empty, and nothing is restored.
    const size_t n = std::min(m_bodyParts.size(), m_bodyMaterials.size());
    for (size_t i = 0; i < n; ++i) {
        if (m_bodyParts[i])
            RestoreLook(*m_bodyParts[i], m_bodyMaterials[i]);
    }
}

void Character::CopyInfo(const Character& other) {
    // The animal that takes over then treats the gate it stands on as already counted, and landing
    // there raises no second event.
    m_lastLandedGate = other.m_lastLandedGate;
}

void Character::PlayAnimation(const std::string& state, float crossFade) {
    host::Animator* animator = m_animator.Get();
    if (!animator || state.empty())
        return;
    animator->CrossFade(state, crossFade);
}

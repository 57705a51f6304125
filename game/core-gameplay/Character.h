#pragma once
// The player's animal: a physics body standing on a closed gate. A press
// starts charging a jump (crouch, aim line and apex marker); the release
// launches it straight up at a speed that grew with the hold. The first
// contact after a launch decides: something below ends the jump (a new gate
// raises LandedEvent), a hazard or anything above kills. The game flow also
// uses animals as puppets for the swap every third level.
//
// States: puppet · standing → charging → flying → standing, or → dead (for good).

#include <cstdint>
#include <string>
#include <vector>

#include "game/core-gameplay/ColourTargets.h"
#include "game/core-gameplay/TouchArea.h"
#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/Asset.h"

namespace host {
class Animator;
class Collider;
class GameObject;
class Material;
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace host
class DottedLineRender;
class Gate;
class ThrowAim;

class Character : public host::Component {
public:
    static constexpr float MIN_JUMP_VELOCITY = 15.0f;
    static constexpr float MAX_JUMP_VELOCITY = 34.0f;
    static constexpr float SECONDS_TO_REACH_MAX_VELOCITY = 1.5f;
    // Launch speed gained per second of hold.
    static constexpr float CHARGE_RATE = 22.666666f;
    // The downward acceleration the aim assumes (the physics world's gravity).
    static constexpr float AIM_GRAVITY = 55.0f;
    // The apex height of a full charge, MAX_JUMP_VELOCITY² / 110.
    static constexpr float MAX_APEX_HEIGHT = 10.509091f;

    static void Reflect(host::TypeBuilder<Character>& type);
    // The fields and methods of an animal template, for Character and its
    // subclasses (instantiated for Character and Animal).
    template <class T>
    static void ReflectFields(host::TypeBuilder<T>& type);

    // Swap control of the game flow.
    void Puppet();
    void GoAside();
    void GoCenter();

    // Gives every body part the red glow material; ResetCharacterMaterials gives
    // each back the look it had at creation.
    void MakeCharacterRed();
    void ResetCharacterMaterials();
    // Takes over the other animal's last counted gate.
    void CopyInfo(const Character& other);
    // Dies squashed (the squish state), as a head hit does with its own state.
    void Squished();

    bool IsJumping() const { return m_jumping; }
    bool IsKilled() const { return m_killed; }
    bool IsChargingJump() const { return m_chargingJump; }
    bool IsPuppet() const { return m_puppet; }
    float JumpForce() const { return m_jumpForce; }
    // The launch speed of the last release.
    float LastLaunchSpeed() const { return m_lastLaunchSpeed; }
    Gate* LastLandedGate() const { return m_lastLandedGate.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnContactBegin(const host::ContactInfo& contact) override;
    // The app going away cancels a charge in progress: no jump fires on return.
    void OnAppPause(bool paused) override;

    std::string m_idleAnim;
    std::string m_preJumpAnim;
    std::string m_jumpAnim;
    std::string m_squishAnim;
    std::string m_headHitAnim;
    std::string m_jumpLeft;
    std::string m_jumpRight;
    std::string m_idleRight;

private:
    void OnInput(TouchArea::PressType press);
    void Charge();
    void Release();
    void CancelCharge();
    void EndOfJump(Gate* gate);
    void HitHead();
    void Die();
    void SetControlled(bool controlled);
    // Plays a state of the animal's animator from its start, blending over
    // `crossFade` as a fraction of that state's length (0: at once), as the
    // named-animation call of the UI animator does.
    void PlayAnimation(const std::string& state, float crossFade);
    host::Routine WaitForAnimationEnd(int32_t stateHash);

    host::Ref<DottedLineRender> m_dottedLine;
    host::Ref<ThrowAim> m_throwable;
    std::vector<host::Ref<host::GameObject>> m_bodyParts;
    host::AssetRef<host::Material> m_redGlowMaterial;

    std::vector<PieceLook> m_bodyMaterials;
    host::Ref<host::Rigidbody> m_rigidbody;
    host::Ref<host::Collider> m_collider;
    host::Ref<host::Animator> m_animator;
    bool m_jumping = false;
    bool m_killed = false;
    bool m_chargingJump = false;
    float m_jumpForce = 0;
    float m_lastLaunchSpeed = 0;
    bool m_canCollideAgain = false;
    bool m_puppet = false;
    host::Subscription m_subscription;  // reset in OnDestroy
    host::Ref<Gate> m_lastLandedGate;
};

/*
 * Runs a pair of sliding doors from creation until the character has passed. OnCreate stores the
 * door positions, announces the gate's number and subscribes to OpenGate; the order with that
 * number arms the trigger, opens the doors and starts the hazards. The character entering the
 * trigger then closes the gate and, at a level's end, sets off the win sounds and effects. Door
 * movement goes through StartSlides, which runs one Transition routine for each door, and Close
 * stops all routines before it starts its own.
 */
#include "game/core-gameplay/Gate.h"

#include "game/core-gameplay/Character.h"
#include "game/core-gameplay/ColourTargets.h"
#include "game/core-gameplay/GameplayEffects.h"
#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/GameplaySounds.h"
#include "game/core-gameplay/GateDoors.h"
#include "game/core-gameplay/ObjectPath.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/audio/ProjectAudioChannels.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/path/PathFollower.h"
#include "host/physics/Collider.h"
#include "host/render/Material.h"

namespace {
// Start delay of the fireworks after the win sound, in samples at 44 100 Hz.
constexpr uint64_t kFireworksDelay = 8000;
}  // namespace

void Gate::Reflect(host::TypeBuilder<Gate>& type) {
    type.Field("m_openTime", &Gate::m_openTime)
        .Field("m_closeTime", &Gate::m_closeTime)
        .Field("m_openOffset", &Gate::m_openOffset)
        .Field("m_leftGate", &Gate::m_leftGate)
        .Field("m_rightGate", &Gate::m_rightGate)
        .Field("m_openCurve", &Gate::m_openCurve)
        .Field("m_closeCurve", &Gate::m_closeCurve)
        .Field("m_checkerFlag", &Gate::m_checkerFlag)
        .Field("m_closeOpen", &Gate::m_closeOpen)
        .Field("m_closeOpenColor", &Gate::m_closeOpenColor)
        .Field("m_closeOpenTimeOpen", &Gate::m_closeOpenTimeOpen)
        .Field("m_closeOpenTimeClose", &Gate::m_closeOpenTimeClose)
        .Field("m_closeOpenTimeWaitOpen", &Gate::m_closeOpenTimeWaitOpen)
        .Field("m_closeOpenTimeWaitClose", &Gate::m_closeOpenTimeWaitClose)
        .Method("SetAsEndOfLevelGate", &Gate::SetAsEndOfLevelGate)
        .Method("Open", &Gate::Open)
        .Method("Close", &Gate::Close);
}

void Gate::OnCreate() {
    const DoorPositions doors = MeasureDoors(*this, "Gate", m_leftGate, m_rightGate, m_openOffset);
    m_initiPositionLeft = doors.closedLeft;
    m_initiPositionRight = doors.closedRight;
    m_openPositionLeft = doors.openLeft;
    m_openPositionRight = doors.openRight;

    m_trigger = GetGameObject().GetComponent<host::Collider>();
    if (!m_trigger) {
        host::Log::Error("Gate of " + QuotedObjectPath(GetGameObject()) +
                             " has no collider for its trigger; the animal cannot close it",
                         this);
    }

    // The counter moves on before the announcement, so a listener already sees the next number:
    // the first gate takes 0 and NextGateNumber() then gives 1.
    m_gateNumber = s_masterGateNumber;
    s_masterGateNumber += 1;
    GameplayEvents::SendGateCreatedEvent(m_gateNumber);

    // Off until the gate is ordered open, so that the character cannot close a gate still waiting.
    if (m_trigger)
        m_trigger->SetEnabled(false);
    // Subscribed after the announcement, so an order to open this gate must come after GateCreated
    // has been raised, not from inside one of its listeners.
    m_subscription = GameplayEvents::OpenGate.SubscribeScoped(this, &Gate::OnOpenGate);

    // Only a cycling gate with a material set is recoloured; otherwise the doors keep their own.
    if (m_closeOpen && m_closeOpenColor) {
        for (const auto* door : {&m_leftGate, &m_rightGate}) {
            if (*door)
                ApplyMaterial(**door, m_closeOpenColor);
        }
    }

    // The chunk's moving hazards lie beside the gate, under the same parent;
    // they may not be switched on yet, so inactive ones count too.
    m_hazards.clear();
    // A gate without a parent ends up with no hazards.
    if (host::Transform* parent = GetTransform().Parent()) {
        std::vector<host::PathFollower*> found;
        parent->GetGameObject().GetComponentsInChildren(found, true);
        for (host::PathFollower* follower : found)
            m_hazards.emplace_back(follower);
    }
}

void Gate::OnDestroy() {
    m_subscription.Reset();
}

void Gate::SetAsEndOfLevelGate() {
    if (m_checkerFlag)
        m_checkerFlag->SetActive(true);
    // Set even when there is no flag object, so the win sounds and effects do not depend on it.
    m_isEndOfLevelgate = true;
}

void Gate::OnOpenGate(int32_t gate) {
    // Each subscribed gate hears every order and picks out its own number.
    if (gate != m_gateNumber)
        return;
    // Armed before the doors have finished opening, so the character may pass during the slide;
    // Close then stops that slide.
    if (m_trigger)
        m_trigger->SetEnabled(true);
    Open(true);
    for (const auto& hazard : m_hazards) {
        if (hazard)
            hazard->Play();
    }
}

void Gate::Open(bool animate) {
    const float t = animate ? m_openTime : 0.0f;
    StartSlides(m_initiPositionLeft, m_openPositionLeft, m_initiPositionRight, m_openPositionRight,
                t, m_openCurve, false);
    // The cycle gets the same time as its start delay, so it begins counting only after the
    // opening slide. With an open time of 0.5 and an open wait of 1, the first closing starts
    // about 1.5 seconds after this call.
    if (m_closeOpen)
        StartRoutine(OpenCloseCourtine(t));
}

void Gate::Close(bool animate) {
    const float t = animate ? m_closeTime : 0.0f;
    // Must come before StartSlides: this ends the cycle and any running slides, and in the other
    // order it would stop the closing slides as well.
    StopAllRoutines();
    StartSlides(m_openPositionLeft, m_initiPositionLeft, m_openPositionRight, m_initiPositionRight,
                t, m_closeCurve, true);
}

void Gate::StartSlides(host::Vector3 fromLeft, host::Vector3 toLeft, host::Vector3 fromRight,
                       host::Vector3 toRight, float time, const host::AnimationCurve& curve,
                       bool closed) {
    StartRoutine(Transition(m_rightGate, fromRight, toRight, time, curve, closed));
    StartRoutine(Transition(m_leftGate, fromLeft, toLeft, time, curve, closed));
}

host::Routine Gate::Transition(host::Ref<host::GameObject> target, host::Vector3 start,
                               host::Vector3 end, float time, host::AnimationCurve curve,
                               bool closed) {
    // Closed() is false for the whole of a slide, in either direction, and takes the new value
    // only when the slide is done. A routine stopped midway never reaches the last line, so the
    // flag stays false until a later closing slide finishes.
    m_closed = false;
    co_await SlideDoor(std::move(target), start, end, time, std::move(curve));
    m_closed = closed;
}

host::Routine Gate::OpenCloseCourtine(float startDelay) {
    co_await host::wait_seconds(startDelay);
    co_await host::wait_seconds(m_closeOpenTimeWaitOpen);
    // Has no exit of its own; it runs until the routine is stopped, as Close does. Closing 1,
    // closed wait 2, opening 1 and open wait 3 make a round of about 7 seconds.
    for (;;) {
        StartSlides(m_openPositionLeft, m_initiPositionLeft, m_openPositionRight,
                    m_initiPositionRight, m_closeOpenTimeClose, m_closeCurve, true);
        // StartSlides returns without waiting for the doors, so the routine waits out the slide
        // time itself before the pause.
        co_await host::wait_seconds(m_closeOpenTimeClose);
        co_await host::wait_seconds(m_closeOpenTimeWaitClose);
        StartSlides(m_initiPositionLeft, m_openPositionLeft, m_initiPositionRight,
                    m_openPositionRight, m_closeOpenTimeOpen, m_openCurve, false);
        co_await host::wait_seconds(m_closeOpenTimeOpen);
        co_await host::wait_seconds(m_closeOpenTimeWaitOpen);
    }
}

void Gate::OnTriggerEnter(host::Collider& other) {
    // Colliders without a Character on their own object are ignored, and m_triggered lets the rest
    // of this method run once per gate.
    if (m_triggered || !other.GetGameObject().GetComponent<Character>())
        return;
    m_triggered = true;
    if (m_trigger)
        m_trigger->SetEnabled(false);
    Close(true);
    if (m_isEndOfLevelgate) {
        PlayGameplaySound(&OBAudio::AudioSoundList::Win, ProjectAudioChannels::CHANNEL_MISC);
        // A separate channel from the win sound, as the two overlap. The delay of 8000 samples at
        // 44 100 Hz is about 0.18 seconds; m_fireworksSoundDelay in GameplayEffects holds the same
        // delay in seconds, so change both together to keep the bursts on the sound.
        PlayGameplaySound(&OBAudio::AudioSoundList::Fireworks,
                          ProjectAudioChannels::CHANNEL_FIREWORKS, kFireworksDelay);
        PlayGameplayEffect(GetGameObject().GetEngine(), GameplayEffect::LEVEL_END,
                           GetTransform().Position());
    }
}

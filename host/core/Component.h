#pragma once
// Base of all behaviour attached to a game object.
//
// Lifecycle, driven by the Engine, in this order:
//   OnCreate      once, when the object is first active in the hierarchy
//                 (an object created inactive runs it when first switched on);
//                 called even if the component itself is disabled
//   OnEnable      each time the component becomes enabled and active
//   OnStart       once, before the component's first physics or frame step
//   per frame:    OnPhysicsStep (zero or more fixed steps, each followed by
//                 the physics world's contact and trigger calls), OnUpdate,
//                 routines resumed, OnLateUpdate
//   OnDisable     when it stops being enabled and active (also before destroy)
//   OnDestroy     once, when destroyed, if OnCreate ran
//   OnAppPause(paused), OnAppQuit: delivered to every live component.
// Within a phase components run in creation order. Never call the base
// versions of OnPhysicsStep, OnUpdate or OnLateUpdate: they tell the engine
// that the component has no such step, so it is skipped from then on.

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {

class GameObject;
class Transform;
class Engine;
class Collider;
struct ContactInfo;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_gameObject; }
    Transform& GetTransform() const;
    // A component's name is its object's name.
    const std::string& GetName() const override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a routine owned by this component; it runs at once up to its
    // first wait. Refused (logged, returns an empty handle) when the object
    // is not active in the hierarchy; on a destroyed component it fails a
    // host check.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Engine bookkeeping, readable for tests and tools.
    bool HasCreated() const { return m_created; }
    bool HasStarted() const { return m_started; }

protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnPhysicsStep() { m_steps &= ~kPhysicsStep; }
    virtual void OnUpdate() { m_steps &= ~kUpdate; }
    virtual void OnLateUpdate() { m_steps &= ~kLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}
    // Physics calls, delivered after a world step (see host/physics).
    virtual void OnContactBegin(const ContactInfo& /*contact*/) {}
    virtual void OnContactEnd(const ContactInfo& /*contact*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class PhysicsWorld;
    static constexpr uint8_t kPhysicsStep = 1, kUpdate = 2, kLateUpdate = 4;

    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_created = false;     // OnCreate ran
    bool m_enableSent = false;  // OnEnable ran and OnDisable has not
    bool m_started = false;     // OnStart ran
    bool m_startQueued = false;
    bool m_destroyQueued = false;
    bool m_beingDestroyed = false;  // its destroy call is running
    uint8_t m_steps = kPhysicsStep | kUpdate | kLateUpdate;
    uint8_t m_inPhases = 0;      // the steps whose engine lists hold it
    size_t m_engineIndex = 0;    // position in the engine's component list
    uint64_t m_attachOrder = 0;  // rises with every component attached
};

}  // namespace host

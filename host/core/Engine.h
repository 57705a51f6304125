#pragma once
// The engine: owns every game object and scene, runs the frame loop and the
// component lifecycle, schedules routines, and keeps time.
//
// One frame (RunFrame):
//   1. time advances; the pointer's per-frame flags clear
//   2. frame-start hooks (pending scene loads, input replay, UI pointer events)
//   3. pending OnStart calls
//   4. fixed steps while the accumulated game time allows: each runs the
//      components' OnPhysicsStep, then the fixed-step hooks (the physics world
//      step and its contact and trigger calls); pending OnStart calls first
//   5. OnUpdate of every started, enabled, active component
//   6. routines resume
//   7. OnLateUpdate
//   8. frame-end hooks, then deferred destruction
// Within a phase, components run in creation order. Components and objects
// created during a phase join from the next phase that starts after them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "host/audio/AudioConfig.h"
#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Routine.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/physics/PhysicsConfig.h"

namespace host {

class AudioSystem;
class EventSystem;
class PhysicsWorld;
class PointerInput;
class Preferences;
class SceneManager;

// Extension point for the host's subsystems (scenes, physics, UI, audio).
class EngineHook {
public:
    virtual ~EngineHook() = default;
    virtual void OnFrameStart() {}
    virtual void OnFixedStep() {}
    virtual void OnFrameEnd() {}
    // Called before objects are destroyed at the end of a frame and at shutdown.
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
};

// What an engine runs with. The engine builds its subsystems from it in one
// fixed order (pointer, preferences, audio, scenes, physics) before any object
// can exist, so no component ever meets a subsystem that comes later; it
// destroys every object first and then the subsystems in reverse order.
struct EngineConfig {
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f;
    int maxFixedStepsPerFrame = 8;
    // The preferences file; empty: preferences in memory only.
    std::filesystem::path prefsFile;
    // The audio system and where its output goes; none: no audio (sources stay silent).
    std::optional<AudioConfig> audio;
    // The scene manager (loading scenes by name from the assets).
    bool scenes = true;
    // The physics world; none: bodies and colliders take part in nothing (logged once).
    std::optional<PhysicsConfig> physics = PhysicsConfig{};
    // Whether an enabled EventSystem component dispatches pointer events to the UI.
    bool uiEvents = true;
    // Runs each step over every component instead of the lists of those that
    // take part in it: the same calls in the same order, slower; kept so the
    // lists can be checked against the plain walk.
    bool fullPhaseWalk = false;

    // Copies with one choice changed: EngineConfig{}.WithAudio({...}).WithoutPhysics().
    EngineConfig WithPrefsFile(std::filesystem::path file) const {
        EngineConfig c = *this;
        c.prefsFile = std::move(file);
        return c;
    }
    EngineConfig WithAudio(AudioConfig config) const {
        EngineConfig c = *this;
        c.audio = config;
        return c;
    }
    EngineConfig WithPhysics(PhysicsConfig config) const {
        EngineConfig c = *this;
        c.physics = config;
        return c;
    }
    EngineConfig WithoutPhysics() const {
        EngineConfig c = *this;
        c.physics.reset();
        return c;
    }
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine: the one whose frame, callbacks or routine runs on
    // this thread now, otherwise the most recently constructed live one. Only
    // the static entry points (time, object creation, singletons, Find
    // helpers) use it; components reach their engine through their object.
    static Engine* Current();

    // Makes `engine` the running one on this thread while alive (scopes nest),
    // for work done outside its frame that reaches the static entry points,
    // such as loading a scene at boot.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* m_outer;
    };

    const EngineConfig& Config() const { return m_config; }

    // ---- subsystems (see EngineConfig); none when the config leaves one out
    AudioSystem* Audio() const { return m_audio.get(); }
    SceneManager* Scenes() const { return m_sceneManager.get(); }
    PhysicsWorld* Physics() const { return m_physics.get(); }
    // The event system that dispatches pointer events: the one enabled last,
    // while it stays active and enabled; none otherwise or without uiEvents.
    EventSystem* UiEvents() const;
    // Called by an EventSystem when it is enabled.
    void SetUiEvents(EventSystem* events);

    // ---- objects
    GameObject* CreateGameObject(std::string name, Scene* scene = nullptr);
    // Creates an object that belongs to no scene and is never found by the
    // Find operations (template roots kept by the resource cache).
    GameObject* CreateDetachedObject(std::string name);
    // Destroys at the end of the frame: the object and its subtree, or one
    // component. Destroying a Transform destroys its object.
    void Destroy(Object* object);
    // Destroys now: disable and destroy calls run, references read as none at
    // once; the memory is reclaimed at the end of the frame.
    void DestroyImmediate(Object* object);
    // Keeps the object's root alive across single scene loads.
    void MarkPersistent(GameObject* object);
    int LiveObjectCount() const;

    // Both walk the engine's list of components of type T (and its
    // subclasses), so they cost in proportion to the matches.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : ComponentsOfType<T>()) {
            if (Findable(*c, includeInactive))
                return CastTo<T>(c);
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : ComponentsOfType<T>()) {
            if (Findable(*c, includeInactive))
                out.push_back(CastTo<T>(c));
        }
        return out;
    }
    // Rises whenever a transform changes parent or an object or a component
    // comes or goes, so code that keeps what lies under an object can tell
    // when to gather it again (activity and enabled flags do not count).
    uint64_t StructureVersion() const { return m_structureVersion; }
    // Every live object in a scene, in creation order.
    std::vector<GameObject*> AllGameObjects() const;

    // ---- scenes (storage; loading lives in the scene manager)
    Scene* CreateScene(std::string name);
    // Destroys the scene's objects now and forgets the scene.
    void RemoveScene(Scene* scene);
    Scene* ActiveScene() const { return m_activeScene; }
    void SetActiveScene(Scene* scene);
    Scene* PersistentScene() const { return m_persistentScene; }
    const std::vector<std::unique_ptr<Scene>>& SceneList() const { return m_sceneList; }
    // Moves a root object to another scene (and to its root list); anything
    // but a root object and a scene fails a host check.
    void MoveToScene(GameObject* root, Scene* scene);

    // ---- frame loop
    // Runs one frame of `unscaledDelta` seconds (cut to maximumDeltaTime).
    void RunFrame(float unscaledDelta);
    void SendAppPause(bool paused);
    // Delivers the quit call to every component, once.
    void SendAppQuit();
    bool QuitSent() const { return m_quitSent; }
    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }

    TimeState& GetTime() { return m_time; }
    const TimeState& GetTime() const { return m_time; }
    PointerInput& Pointer() { return *m_pointer; }
    // The preferences store (EngineConfig::prefsFile).
    Preferences& Prefs() { return *m_prefs; }
    // Replaces the store (tests that switch files within one engine).
    void SetPreferences(std::unique_ptr<Preferences> prefs);

    void AddHook(EngineHook* hook);
    void RemoveHook(EngineHook* hook);

    // ---- routines (used by Component)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    bool IsRoutineRunning(RoutineHandle handle) const;
    int RunningRoutineCount() const;
    RoutineState* CurrentRoutine() const { return m_currentRoutine; }

    // ---- lifecycle (used by GameObject and Component)
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& component);

private:
    friend class Transform;
    // Hierarchy bookkeeping used by Transform::SetParent.
    void DetachFromHierarchy(GameObject& object);  // from its parent or its scene's roots
    void AddRoot(GameObject& object, Scene* scene);
    void AssignScene(GameObject& object, Scene* scene);  // the whole subtree

    bool Findable(const Component& c, bool includeInactive) const;

    // Components of one queried type and its subclasses, in creation order;
    // built on the first query, then kept as components come and go
    // (destroyed ones leave at the end of the frame and are skipped until then).
    struct TypeList {
        bool (*matches)(const Component&) = nullptr;
        std::vector<Component*> members;
        bool holdsDead = false;
    };
    // The lists that components of one concrete type belong to; `checked`
    // counts the lists (in m_typeLists) already tested against the type.
    struct TypeBucket {
        std::vector<TypeList*> lists;
        size_t checked = 0;
    };
    template <class T>
    static bool IsA(const Component& c) {
        if constexpr (std::is_same_v<T, Component>) {
            return true;
        } else {
            return dynamic_cast<const T*>(&c) != nullptr;
        }
    }
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(c);
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    const std::vector<Component*>& ComponentsOfType() const {
        return TypeListFor(&typeid(T), &IsA<T>).members;
    }
    // Keyed by the address of the type's type_info: no name is hashed. Should
    // one type have two such records, it gets two lists, each complete.
    TypeList& TypeListFor(const std::type_info* type, bool (*matches)(const Component&)) const;
    // Joins a new component to the lists of its type.
    void JoinTypeLists(Component& c);
    // Marks the lists of a destroyed component for the end-of-frame purge.
    void LeaveTypeLists(Component& c);
    void PurgeTypeLists();
    TypeBucket& BucketOf(const Component& c) const;
    void Activate(GameObject& object);
    static bool SwitchedOff(const GameObject& object);
    void Deactivate(GameObject& object);
    // Sends the enable call if the component is due one; whether it did.
    bool CallEnableIfReady(Component& c);
    void CallDisableIfSent(Component& c);
    void FlushStarts();
    void RunPhase(uint8_t step);
    void RunPhaseFullWalk(uint8_t step);
    // Calls the step `step` (one of Component's step flags) of `c`.
    static void CallStep(Component& c, uint8_t step);

    // The components one step calls: started, enabled and active, and not
    // known to lack the step; in attach order. A component that leaves during
    // a walk leaves a hole (filled again if it comes back before the holes
    // are swept), so a walk's positions only move when one joins.
    struct PhaseEntry {
        uint64_t order;
        Component* component;
    };
    struct PhaseList {
        std::vector<PhaseEntry> entries;
        size_t holes = 0;
        uint64_t joins = 0;  // rises when an entry is inserted or the holes are swept
        int walks = 0;       // walks running now (nested frames)
    };
    static constexpr uint8_t kAllSteps =
        Component::kPhysicsStep | Component::kUpdate | Component::kLateUpdate;
    PhaseList& PhaseOf(uint8_t step);
    // Brings the component's place in the step lists in line with its state.
    void SyncPhases(Component& c);
    // Joins and leaves the step lists so that `c` is in those of `want`.
    void MovePhases(Component& c, uint8_t want);
    // Alive, read from the member's own being-destroyed flag (a transform: its
    // object's) before its control block.
    static bool Lives(const Component& c);
    static bool Lives(const Transform& t);
    void JoinPhase(PhaseList& list, Component& c);
    void LeavePhase(PhaseList& list, Component& c);
    void ResumeRoutines();
    void ResumeRoutine(RoutineState& state);
    void CompactRoutines();
    void ProcessDestroyQueue();
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ReclaimGraveyard();

    EngineConfig m_config;
    TimeState m_time;
    double m_fixedAccumulator = 0;
    std::unique_ptr<PointerInput> m_pointer;
    std::unique_ptr<Preferences> m_prefs;
    std::vector<EngineHook*> m_hooks;

    std::vector<std::unique_ptr<GameObject>> m_objects;  // creation order
    std::vector<Component*> m_components;                // creation order; null = gone
    // Components waiting for their start call, each with its object (which
    // never changes), so that both are read at once when the queue is walked.
    struct StartEntry {
        Component* component;
        const GameObject* object;
    };
    std::vector<StartEntry> m_startQueue;
    uint64_t m_nextAttachOrder = 1;
    PhaseList m_phases[3];  // physics step, update, late update
    // Per queried type, in the order the types were first queried.
    mutable std::unordered_map<const std::type_info*, std::unique_ptr<TypeList>> m_typeListIndex;
    mutable std::vector<TypeList*> m_typeLists;
    // Per concrete component type (its type_info's address): the lists its
    // components belong to.
    mutable std::unordered_map<const std::type_info*, TypeBucket> m_concreteTypes;
    std::vector<TypeList*> m_listsWithDead;
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<std::unique_ptr<Object>> m_graveyard;
    std::vector<Object*> m_walkStack;  // copies of the lists an activation walks
    std::vector<std::unique_ptr<Scene>> m_sceneList;
    Scene* m_activeScene = nullptr;
    Scene* m_persistentScene = nullptr;
    int m_nextSceneHandle = 1;
    int m_liveObjects = 0;
    uint64_t m_structureVersion = 0;
    size_t m_deadObjects = 0;
    size_t m_deadComponents = 0;
    std::unique_ptr<Scene> m_persistentOwned;

    std::vector<std::unique_ptr<RoutineState>> m_routines;  // start order
    RoutineState* m_currentRoutine = nullptr;
    uint64_t m_nextRoutineId = 1;
    bool m_inRoutinePhase = false;

    bool m_quitSent = false;
    bool m_quitRequested = false;
    bool m_shuttingDown = false;

    // Subsystems, declared in build order; destroyed explicitly in reverse.
    std::unique_ptr<AudioSystem> m_audio;
    std::unique_ptr<SceneManager> m_sceneManager;
    std::unique_ptr<PhysicsWorld> m_physics;
    Ref<Component> m_uiEvents;
};

// Inline: a pooled object's moves and switches pass here several times each.
inline void Engine::OnActiveChanged(GameObject& go) {
    const Transform* parent = go.m_transform.m_parent;
    const bool parentActive =
        parent ? parent->GetGameObject().m_activeInHierarchy : go.m_scene != nullptr;
    const bool active = go.m_activeSelf && parentActive;
    if (active == go.m_activeInHierarchy)
        return;
    if (active) {
        Activate(go);
    } else {
        Deactivate(go);
    }
}

inline void Engine::DetachFromHierarchy(GameObject& object) {
    ++m_structureVersion;
    Transform& t = object.m_transform;
    if (Transform* parent = t.m_parent) {
        Transform::SiblingOrder::RemoveChild(parent->m_children, parent->m_childBase, &t);
        t.m_parent = nullptr;
    } else if (Scene* s = object.m_scene) {
        Transform::SiblingOrder::Remove(s->roots, s->rootBase, &object);
    }
}

// Conveniences over the running engine.
inline void Destroy(Object* object) {
    Engine::Current()->Destroy(object);
}
inline void DestroyImmediate(Object* object) {
    Engine::Current()->DestroyImmediate(object);
}
inline void MarkPersistent(GameObject* object) {
    Engine::Current()->MarkPersistent(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current()->FindObjectsOfType<T>(includeInactive);
}

}  // namespace host

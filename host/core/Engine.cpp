#include "host/core/Engine.h"

#include <algorithm>

#include "host/audio/AudioSystem.h"
#include "host/core/Check.h"
#include "host/core/PushBack.h"
#include "host/core/RoutineState.h"
#include "host/physics/PhysicsWorld.h"
#include "host/platform/PointerInput.h"
#include "host/platform/Preferences.h"
#include "host/scene/SceneManager.h"
#include "host/ui/EventSystem.h"

namespace host {

namespace {
// Live engines, oldest first; the newest is Current(). A list, so engines may
// be destroyed in any order.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

// The engine whose frame, callbacks or routine runs on this thread now: the
// static entry points answer for it, whichever engine is newest.
thread_local Engine* t_running = nullptr;

// Weak snapshot of a list, so callbacks may change the list while it is walked.
template <class T, class List>
std::vector<Ref<T>> Snapshot(const List& list) {
    std::vector<Ref<T>> out;
    out.reserve(list.size());
    for (const auto& item : list)
        out.emplace_back(&*item);
    return out;
}

std::vector<Ref<Component>> LiveComponents(const std::vector<Component*>& list) {
    std::vector<Ref<Component>> out;
    out.reserve(list.size());
    for (Component* c : list) {
        if (c)
            out.emplace_back(c);
    }
    return out;
}

// Activation and destruction walk copies of the component and child lists,
// since callbacks may change them. The copies are raw pointers on one stack
// that nested walks share: a member destroyed meanwhile keeps its memory
// until the frame ends, and reads as not alive.
struct WalkCopy {
    template <class List>
    WalkCopy(std::vector<Object*>& stack, const List& list) : stack(stack), base(stack.size()) {
        for (const auto& item : list)
            stack.push_back(&*item);
        end = stack.size();
    }
    ~WalkCopy() { stack.resize(base); }
    WalkCopy(const WalkCopy&) = delete;
    WalkCopy& operator=(const WalkCopy&) = delete;
    template <class T>
    T* At(size_t i) const {
        return static_cast<T*>(stack[i]);
    }
    std::vector<Object*>& stack;
    size_t base;
    size_t end;
};

// WalkSnapshot's walk over a copy: apart, so that the walks of one member
// (the usual case) keep few registers. `visit` comes by value (it holds
// references only), so that the usual case need not build it in memory.
template <class T, class List, class Visit>
[[gnu::noinline]] bool WalkCopied(std::vector<Object*>& stack, const List& list, Visit visit) {
    WalkCopy copy(stack, list);
    for (size_t i = copy.base; i < copy.end; ++i) {
        if (!visit(copy.At<T>(i)))
            return false;
    }
    return true;
}

// Calls `visit` on each member of `list` as it is now, whatever the calls
// change, until `visit` answers false; whether it never did. A list of one
// is read before its call and needs no copy, since no member comes after it.
template <class T, class List, class Visit>
bool WalkSnapshot(std::vector<Object*>& stack, const List& list, const Visit& visit) {
    if (list.size() == 1)
        return visit(static_cast<T*>(&*list[0]));
    return list.empty() || WalkCopied<T>(stack, list, visit);
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->GetGameObject(), out);
    }
}
}  // namespace

// Most calls find nothing to move (a component switched on and off before it
// started): kept small so that it folds into its callers.
inline void Engine::SyncPhases(Component& c) {
    const bool takesPart = c.m_started && c.m_enableSent && c.IsAlive();
    const uint8_t want = takesPart ? static_cast<uint8_t>(c.m_steps & kAllSteps) : uint8_t{0};
    if (want != c.m_inPhases)
        MovePhases(c, want);
}

Engine::Engine(EngineConfig config)
    : m_config(config),
      m_pointer(std::make_unique<PointerInput>()),
      m_prefs(std::make_unique<Preferences>(config.prefsFile)) {
    m_time.fixedDeltaTime = config.fixedDeltaTime;
    m_time.maximumDeltaTime = config.maximumDeltaTime;
    m_persistentOwned = std::make_unique<Scene>();
    m_persistentOwned->handle = m_nextSceneHandle++;
    m_persistentOwned->name = "Persistent";
    m_persistentOwned->isLoaded = true;
    m_persistentScene = m_persistentOwned.get();
    LiveEngines().push_back(this);
    // The fixed build order; the destructor undoes it in reverse.
    if (m_config.audio)
        m_audio.reset(new AudioSystem(*this, *m_config.audio));
    if (m_config.scenes)
        m_sceneManager.reset(new SceneManager(*this));
    if (m_config.physics)
        m_physics.reset(new PhysicsWorld(*this, *m_config.physics));
}

Engine::~Engine() {
    Scope running(*this);
    m_shuttingDown = true;
    // Destroy every object with its callbacks, so components unsubscribe from
    // static events before the process moves on.
    for (size_t i = 0; i < m_objects.size(); ++i) {
        GameObject* go = m_objects[i].get();
        if (go && go->IsAlive() && !go->GetTransform().Parent())
            DestroyObjectNow(*go);
    }
    for (auto& state : m_routines) {
        if (state->root)
            state->root.destroy();
        state->root = {};
    }
    m_routines.clear();
    // Every component has left its subsystem in its disable and destroy calls;
    // the subsystems go before the objects' memory does.
    m_physics.reset();
    m_sceneManager.reset();
    m_audio.reset();
    PurgeTypeLists();
    m_graveyard.clear();
    m_objects.clear();
    std::erase(LiveEngines(), this);
}

Engine::Scope::Scope(Engine& engine) : m_outer(t_running) {
    t_running = &engine;
}

Engine::Scope::~Scope() {
    t_running = m_outer;
}

Engine* Engine::Current() {
    if (t_running)
        return t_running;
    const auto& engines = LiveEngines();
    return engines.empty() ? nullptr : engines.back();
}

EventSystem* Engine::UiEvents() const {
    if (!m_config.uiEvents)
        return nullptr;
    auto* events = static_cast<EventSystem*>(m_uiEvents.Get());
    return events && events->IsActiveAndEnabled() ? events : nullptr;
}

void Engine::SetUiEvents(EventSystem* events) {
    m_uiEvents = events;
}

void Engine::SetPreferences(std::unique_ptr<Preferences> prefs) {
    if (prefs)
        m_prefs = std::move(prefs);
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateGameObject(std::string name, Scene* scene) {
    if (!scene) {
        if (!m_activeScene)
            m_activeScene = CreateScene("Untitled");
        scene = m_activeScene;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    ++m_structureVersion;
    go->m_engineIndex = m_objects.size();
    m_objects.push_back(std::move(owned));
    ++m_liveObjects;
    go->m_scene = scene;
    Transform::SiblingOrder::Append(scene->roots, scene->rootBase, go);
    go->m_activeInHierarchy = true;
    return go;
}

GameObject* Engine::CreateDetachedObject(std::string name) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = owned.get();
    ++m_structureVersion;
    go->m_engineIndex = m_objects.size();
    m_objects.push_back(std::move(owned));
    ++m_liveObjects;
    return go;
}

int Engine::LiveObjectCount() const {
    return m_liveObjects;
}

std::vector<GameObject*> Engine::AllGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : m_objects) {
        if (go && go->IsAlive() && go->m_scene)
            out.push_back(go.get());
    }
    return out;
}

bool Engine::Findable(const Component& c, bool includeInactive) const {
    const GameObject* go = c.m_gameObject;
    return c.IsAlive() && go && go->IsAlive() && go->m_scene &&
           (includeInactive || go->m_activeInHierarchy);
}

Engine::TypeList& Engine::TypeListFor(const std::type_info* type,
                                      bool (*matches)(const Component&)) const {
    auto [it, fresh] = m_typeListIndex.try_emplace(type);
    if (!fresh)
        return *it->second;
    it->second = std::make_unique<TypeList>();
    TypeList& list = *it->second;
    list.matches = matches;
    // Components already there join once; later ones join as they attach.
    for (Component* c : m_components) {
        if (c && c->IsAlive() && matches(*c))
            list.members.push_back(c);
    }
    m_typeLists.push_back(&list);
    return list;
}

Engine::TypeBucket& Engine::BucketOf(const Component& c) const {
    TypeBucket& bucket = m_concreteTypes[&typeid(c)];
    for (; bucket.checked < m_typeLists.size(); ++bucket.checked) {
        TypeList* list = m_typeLists[bucket.checked];
        if (list->matches(c))
            bucket.lists.push_back(list);
    }
    return bucket;
}

void Engine::JoinTypeLists(Component& c) {
    for (TypeList* list : BucketOf(c).lists)
        list->members.push_back(&c);
}

void Engine::LeaveTypeLists(Component& c) {
    for (TypeList* list : BucketOf(c).lists) {
        if (!list->holdsDead) {
            list->holdsDead = true;
            m_listsWithDead.push_back(list);
        }
    }
}

void Engine::PurgeTypeLists() {
    for (TypeList* list : m_listsWithDead) {
        std::erase_if(list->members, [](const Component* c) { return !c->IsAlive(); });
        list->holdsDead = false;
    }
    m_listsWithDead.clear();
}

void Engine::Destroy(Object* object) {
    if (!object || !object->IsAlive())
        return;
    if (auto* t = dynamic_cast<Transform*>(object))
        object = &t->GetGameObject();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->m_destroyQueued)
            return;
        go->m_destroyQueued = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->m_destroyQueued)
            return;
        c->m_destroyQueued = true;
    }
    m_destroyQueue.emplace_back(object);
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive())
        return;
    if (auto* t = dynamic_cast<Transform*>(object))
        object = &t->GetGameObject();
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(*c);
    }
}

void Engine::ProcessDestroyQueue() {
    // Callbacks may queue more destruction; the loop takes it in the same pass.
    for (size_t i = 0; i < m_destroyQueue.size(); ++i) {
        Object* obj = m_destroyQueue[i].Get();
        if (!obj)
            continue;
        if (auto* go = dynamic_cast<GameObject*>(obj)) {
            DestroyObjectNow(*go);
        } else if (auto* c = dynamic_cast<Component*>(obj)) {
            DestroyComponentNow(*c);
        }
    }
    m_destroyQueue.clear();
}

void Engine::DestroyObjectNow(GameObject& root) {
    if (!root.IsAlive() || root.m_beingDestroyed)
        return;
    ++m_structureVersion;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Destroy calls below may ask for any of these again: they are already going.
    for (GameObject* go : subtree)
        go->m_beingDestroyed = true;
    for (GameObject* go : subtree) {
        for (EngineHook* hook : m_hooks)
            hook->OnObjectDestroyed(*go);
    }
    if (root.m_activeInHierarchy) {
        Deactivate(root);
    } else {
        // Switched off already, or being switched off: a disable call that destroys its own
        // object ends the walk that was switching the subtree off, so whatever the walk had
        // not reached yet gets its disable call here, before any destroy call.
        for (GameObject* go : subtree) {
            WalkCopy components(m_walkStack, go->m_components);
            for (size_t i = components.base; i < components.end; ++i) {
                Component* c = components.At<Component>(i);
                if (c->m_enableSent && c->IsAlive())
                    CallDisableIfSent(*c);
            }
        }
    }
    for (GameObject* go : subtree) {
        WalkCopy components(m_walkStack, go->m_components);
        for (size_t i = components.base; i < components.end; ++i) {
            Component* c = components.At<Component>(i);
            if (!c->IsAlive())
                continue;
            StopRoutinesOf(*c);
            // References still read the component inside its own destroy call.
            c->m_beingDestroyed = true;
            if (c->m_created)
                c->OnDestroy();
            c->MarkDead();
            SyncPhases(*c);
            LeaveTypeLists(*c);
            m_components[c->m_engineIndex] = nullptr;
            ++m_deadComponents;
        }
        go->GetTransform().MarkDead();
    }
    DetachFromHierarchy(root);
    for (GameObject* go : subtree) {
        go->MarkDead();
        --m_liveObjects;
        ++m_deadObjects;
        m_graveyard.push_back(std::move(m_objects[go->m_engineIndex]));
    }
}

void Engine::DestroyComponentNow(Component& c) {
    if (!c.IsAlive() || c.m_beingDestroyed)
        return;
    ++m_structureVersion;
    c.m_beingDestroyed = true;
    GameObject& go = *c.m_gameObject;
    CallDisableIfSent(c);
    StopRoutinesOf(c);
    if (c.m_created)
        c.OnDestroy();
    c.MarkDead();
    SyncPhases(c);
    LeaveTypeLists(c);
    m_components[c.m_engineIndex] = nullptr;
    ++m_deadComponents;
    auto it = std::find_if(go.m_components.begin(), go.m_components.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != go.m_components.end()) {
        m_graveyard.push_back(std::move(*it));
        go.m_components.erase(it);
    }
}

void Engine::ReclaimGraveyard() {
    // The lists drop their destroyed members while their memory still lives;
    // so does the start queue, which keeps what was enabled after this
    // frame's last start pass.
    if (!m_graveyard.empty())
        std::erase_if(m_startQueue, [](const StartEntry& e) { return !e.component->IsAlive(); });
    PurgeTypeLists();
    m_graveyard.clear();
    // Compact the lists once enough entries are gone; order is kept.
    if (m_deadComponents > 64 && m_deadComponents * 4 > m_components.size()) {
        size_t w = 0;
        for (Component* c : m_components) {
            if (!c)
                continue;
            c->m_engineIndex = w;
            m_components[w++] = c;
        }
        m_components.resize(w);
        m_deadComponents = 0;
    }
    if (m_deadObjects > 64 && m_deadObjects * 4 > m_objects.size()) {
        size_t w = 0;
        for (auto& go : m_objects) {
            if (!go)
                continue;
            go->m_engineIndex = w;
            m_objects[w++] = std::move(go);
        }
        m_objects.resize(w);
        m_deadObjects = 0;
    }
}

void Engine::MarkPersistent(GameObject* object) {
    if (!object || !object->IsAlive() || !object->m_scene)
        return;
    GameObject& root = object->GetTransform().Root().GetGameObject();
    MoveToScene(&root, m_persistentScene);
}

// ---------------------------------------------------------------- hierarchy

void Engine::AddRoot(GameObject& object, Scene* scene) {
    AssignScene(object, scene);
    if (scene)
        Transform::SiblingOrder::Append(scene->roots, scene->rootBase, &object);
}

void Engine::AssignScene(GameObject& object, Scene* scene) {
    object.m_scene = scene;
    for (Transform* child : object.GetTransform().Children()) {
        AssignScene(child->GetGameObject(), scene);
    }
}

// ---------------------------------------------------------------- scenes

Scene* Engine::CreateScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->handle = m_nextSceneHandle++;
    scene->name = std::move(name);
    scene->isLoaded = true;
    Scene* raw = scene.get();
    m_sceneList.push_back(std::move(scene));
    if (!m_activeScene)
        m_activeScene = raw;
    return raw;
}

void Engine::RemoveScene(Scene* scene) {
    if (!scene || scene == m_persistentScene)
        return;
    auto roots = Snapshot<GameObject>(scene->roots);
    for (auto& ref : roots) {
        if (GameObject* go = ref.Get())
            DestroyObjectNow(*go);
    }
    scene->isLoaded = false;
    auto it = std::find_if(m_sceneList.begin(), m_sceneList.end(),
                           [&](const auto& s) { return s.get() == scene; });
    if (it == m_sceneList.end())
        return;
    m_sceneList.erase(it);
    if (m_activeScene == scene)
        m_activeScene = m_sceneList.empty() ? nullptr : m_sceneList.front().get();
}

void Engine::SetActiveScene(Scene* scene) {
    if (scene && scene->isLoaded)
        m_activeScene = scene;
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
    HOST_CHECK(root && scene && !root->GetTransform().Parent(),
               "only a root object can move to another scene");
    if (root->m_scene == scene)
        return;
    DetachFromHierarchy(*root);
    AddRoot(*root, scene);
}

// ---------------------------------------------------------------- lifecycle

void Engine::OnComponentAttached(Component& c) {
    c.m_attachOrder = m_nextAttachOrder++;
    c.m_engineIndex = m_components.size();
    m_components.push_back(&c);
    JoinTypeLists(c);
    ++m_structureVersion;
    GameObject& go = *c.m_gameObject;
    if (!go.m_activeInHierarchy)
        return;
    c.m_created = true;
    c.OnCreate();
    CallEnableIfReady(c);
}

void Engine::OnEnabledChanged(Component& c) {
    if (c.m_enabled) {
        CallEnableIfReady(c);
    } else {
        CallDisableIfSent(c);
    }
}

// The walks below ask whether a member is alive from its own flags first:
// nothing dies without its being-destroyed flag (a transform: its object's)
// set first, and the flag never clears, so only a member being destroyed
// needs a look at its control block, which lies elsewhere in memory.
inline bool Engine::Lives(const Component& c) {
    return !c.m_beingDestroyed || c.IsAlive();
}

inline bool Engine::Lives(const Transform& t) {
    return !t.GetGameObject().m_beingDestroyed || t.IsAlive();
}

// Inline: switching an object on sends most of these.
[[gnu::always_inline]] inline bool Engine::CallEnableIfReady(Component& c) {
    if (!Lives(c) || !c.m_created || !c.m_enabled || c.m_enableSent ||
        !c.m_gameObject->m_activeInHierarchy) {
        return false;
    }
    c.m_enableSent = true;
    SyncPhases(c);
    c.OnEnable();
    if (!c.m_started && !c.m_startQueued && Lives(c)) {
        c.m_startQueued = true;
        PushBackGrowthApart(m_startQueue, StartEntry{&c, c.m_gameObject});
    }
    return true;
}

// Whether a creation or enable call made while `go` was being switched on
// switched it off again or destroyed it.
inline bool Engine::SwitchedOff(const GameObject& go) {
    return !go.m_activeInHierarchy || (go.m_beingDestroyed && !go.IsAlive());
}

void Engine::Activate(GameObject& go) {
    go.m_activeInHierarchy = true;
    const bool goOn = WalkSnapshot<Component>(m_walkStack, go.m_components, [&](Component* c) {
        if (!Lives(*c))
            return true;
        // Only a call that ran can have switched the object off.
        if (!c->m_created) {
            c->m_created = true;
            c->OnCreate();
            if (SwitchedOff(go))
                return false;
            if (!Lives(*c))
                return true;
        }
        return !CallEnableIfReady(*c) || !SwitchedOff(go);
    });
    if (!goOn)
        return;
    const Transform& self = go.GetTransform();
    WalkSnapshot<Transform>(m_walkStack, self.Children(), [&](Transform* child) {
        if (!Lives(*child) || child->Parent() != &self)
            return true;
        GameObject& cg = child->GetGameObject();
        if (cg.m_activeSelf && !cg.m_activeInHierarchy)
            Activate(cg);
        return !SwitchedOff(go);
    });
}

void Engine::Deactivate(GameObject& go) {
    go.m_activeInHierarchy = false;
    WalkSnapshot<Component>(m_walkStack, go.m_components, [&](Component* c) {
        if (!Lives(*c))
            return true;
        CallDisableIfSent(*c);
        if (!m_routines.empty() && Lives(*c))
            StopRoutinesOf(*c);
        return true;
    });
    const Transform& self = go.GetTransform();
    WalkSnapshot<Transform>(m_walkStack, self.Children(), [&](Transform* child) {
        if (!Lives(*child) || child->Parent() != &self)
            return true;
        GameObject& cg = child->GetGameObject();
        if (cg.m_activeInHierarchy)
            Deactivate(cg);
        return true;
    });
}

void Engine::CallDisableIfSent(Component& c) {
    if (!c.m_enableSent)
        return;
    c.m_enableSent = false;
    SyncPhases(c);
    c.OnDisable();
}

void Engine::FlushStarts() {
    // Starts may create components that queue their own starts: same pass.
    for (size_t i = 0; i < m_startQueue.size(); ++i) {
        const auto [c, go] = m_startQueue[i];
        c->m_startQueued = false;
        // Not alive, started, or not active and enabled; the object's flag is
        // read before the component's control block, since objects switched
        // off again before the frame are what a pooled burst leaves here.
        // (Memory of both lasts until the queue drops the dead at frame end.)
        if (c->m_started || !c->m_enabled || !go || !go->m_activeInHierarchy || !c->IsAlive())
            continue;
        c->m_started = true;
        SyncPhases(*c);
        c->OnStart();
    }
    m_startQueue.clear();
}

Engine::PhaseList& Engine::PhaseOf(uint8_t step) {
    return m_phases[step == Component::kPhysicsStep ? 0 : step == Component::kUpdate ? 1 : 2];
}

void Engine::MovePhases(Component& c, uint8_t want) {
    for (uint8_t step : {Component::kPhysicsStep, Component::kUpdate, Component::kLateUpdate}) {
        const bool wanted = (want & step) != 0, held = (c.m_inPhases & step) != 0;
        if (wanted && !held)
            JoinPhase(PhaseOf(step), c);
        else if (!wanted && held)
            LeavePhase(PhaseOf(step), c);
    }
    c.m_inPhases = want;
}

void Engine::JoinPhase(PhaseList& list, Component& c) {
    std::vector<PhaseEntry>& entries = list.entries;
    // Most join as they start, newer than every member.
    if (entries.empty() || entries.back().order < c.m_attachOrder) {
        entries.push_back({c.m_attachOrder, &c});
        return;
    }
    auto it = std::lower_bound(entries.begin(), entries.end(), c.m_attachOrder,
                               [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
    if (it != entries.end() && it->order == c.m_attachOrder) {
        it->component = &c;  // back in its own hole: no position moves
        --list.holes;
        return;
    }
    entries.insert(it, {c.m_attachOrder, &c});
    ++list.joins;
}

void Engine::LeavePhase(PhaseList& list, Component& c) {
    auto it = std::lower_bound(list.entries.begin(), list.entries.end(), c.m_attachOrder,
                               [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
    if (it == list.entries.end() || it->component != &c)
        return;
    it->component = nullptr;
    ++list.holes;
}

void Engine::RunPhase(uint8_t step) {
    if (m_config.fullPhaseWalk) {
        RunPhaseFullWalk(step);
        return;
    }
    PhaseList& list = PhaseOf(step);
    if (list.walks == 0 && list.holes * 2 > list.entries.size()) {
        std::erase_if(list.entries, [](const PhaseEntry& e) { return !e.component; });
        list.holes = 0;
        ++list.joins;
    }
    // Components attached during the walk wait for the next one, as in a walk
    // over all components up to the count at its start.
    const uint64_t bound = m_nextAttachOrder;
    ++list.walks;
    uint64_t joins = list.joins;
    for (size_t i = 0; i < list.entries.size();) {
        const PhaseEntry entry = list.entries[i];
        if (entry.order >= bound)
            break;
        if (Component* c = entry.component) {
            if (c->m_started && c->m_enableSent && (c->m_steps & step)) {
                CallStep(*c, step);
            }
            // A base step clears its flag: the component leaves this list. It is
            // read only while it still holds its entry, which proves it alive.
            PhaseEntry* now = &list.entries[i];
            if (list.joins != joins) {
                auto it = std::lower_bound(
                    list.entries.begin(), list.entries.end(), entry.order,
                    [](const PhaseEntry& e, uint64_t order) { return e.order < order; });
                now = it != list.entries.end() ? &*it : nullptr;
            }
            if (now && now->component == c && !(c->m_steps & step)) {
                now->component = nullptr;
                ++list.holes;
                c->m_inPhases = static_cast<uint8_t>(c->m_inPhases & ~step);
            }
        }
        if (list.joins != joins) {
            // An entry was inserted before us: find our place again.
            joins = list.joins;
            i = static_cast<size_t>(
                std::upper_bound(
                    list.entries.begin(), list.entries.end(), entry.order,
                    [](uint64_t order, const PhaseEntry& e) { return order < e.order; }) -
                list.entries.begin());
        } else {
            ++i;
        }
    }
    --list.walks;
}

void Engine::CallStep(Component& c, uint8_t step) {
    switch (step) {
        case Component::kPhysicsStep:
            c.OnPhysicsStep();
            break;
        case Component::kUpdate:
            c.OnUpdate();
            break;
        default:
            c.OnLateUpdate();
            break;
    }
}

void Engine::RunPhaseFullWalk(uint8_t step) {
    const size_t n = m_components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_components[i];
        if (!c || !(c->m_steps & step) || !c->m_started || !c->m_enableSent)
            continue;
        CallStep(*c, step);
        if (m_components[i] == c && !(c->m_steps & step))
            SyncPhases(*c);
    }
}

// ---------------------------------------------------------------- frame loop

void Engine::RunFrame(float unscaledDelta) {
    Scope running(*this);
    float dt = std::clamp(unscaledDelta, 0.0f, m_time.maximumDeltaTime);
    m_time.frameCount += 1;
    m_time.unscaledDeltaTime = dt;
    m_time.deltaTime = dt * m_time.timeScale;
    m_time.time += m_time.deltaTime;
    m_time.unscaledTime += dt;

    for (EngineHook* hook : std::vector<EngineHook*>(m_hooks))
        hook->OnFrameStart();
    FlushStarts();

    m_fixedAccumulator += m_time.deltaTime;
    const double step = m_time.fixedDeltaTime;
    int steps = 0;
    // The small slack keeps 0.02 s steps on schedule despite rounding.
    while (step > 0 && m_fixedAccumulator + 1e-7 >= step &&
           steps < m_config.maxFixedStepsPerFrame) {
        m_time.inFixedStep = true;
        m_time.fixedTime += step;
        FlushStarts();
        RunPhase(Component::kPhysicsStep);
        for (EngineHook* hook : std::vector<EngineHook*>(m_hooks))
            hook->OnFixedStep();
        m_time.inFixedStep = false;
        m_fixedAccumulator -= step;
        ++steps;
    }
    if (steps == m_config.maxFixedStepsPerFrame)
        m_fixedAccumulator = std::min(m_fixedAccumulator, step);

    FlushStarts();
    RunPhase(Component::kUpdate);
    ResumeRoutines();
    RunPhase(Component::kLateUpdate);

    for (EngineHook* hook : std::vector<EngineHook*>(m_hooks))
        hook->OnFrameEnd();
    ProcessDestroyQueue();
    ReclaimGraveyard();
    // Input fed between frames belongs to the next one.
    m_pointer->BeginFrame();
}

void Engine::SendAppPause(bool paused) {
    Scope running(*this);
    for (auto& ref : LiveComponents(m_components)) {
        Component* c = ref.Get();
        if (c && c->m_created && c->m_gameObject->m_activeInHierarchy)
            c->OnAppPause(paused);
    }
}

void Engine::SendAppQuit() {
    Scope running(*this);
    if (m_quitSent)
        return;
    m_quitSent = true;
    for (auto& ref : LiveComponents(m_components)) {
        Component* c = ref.Get();
        if (c && c->m_created && c->m_gameObject->m_activeInHierarchy)
            c->OnAppQuit();
    }
}

void Engine::AddHook(EngineHook* hook) {
    if (hook && std::find(m_hooks.begin(), m_hooks.end(), hook) == m_hooks.end()) {
        m_hooks.push_back(hook);
    }
}

void Engine::RemoveHook(EngineHook* hook) {
    m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), hook), m_hooks.end());
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid())
        return {};
    auto state = std::make_unique<RoutineState>();
    state->id = m_nextRoutineId++;
    state->owner = &owner;
    state->root = routine.Release();
    state->leaf = state->root;
    RoutineState* raw = state.get();
    m_routines.push_back(std::move(state));
    ResumeRoutine(*raw);
    RoutineHandle handle{raw->id};
    if (!m_inRoutinePhase)
        CompactRoutines();
    return handle;
}

void Engine::ResumeRoutine(RoutineState& state) {
    Scope running(*this);
    RoutineState* previous = m_currentRoutine;
    m_currentRoutine = &state;
    state.running = true;
    state.wait = {};
    auto leaf = state.leaf;
    leaf.resume();
    state.running = false;
    m_currentRoutine = previous;
    if (state.root && state.root.done())
        state.finished = true;
    // Suspended on something that is not a routine wait: it can never resume.
    const bool waits = state.finished || state.wait.kind != RoutineWait::Kind::None;
    if (!waits)
        state.finished = true;
    HOST_CHECK(waits, "a routine suspended on an unknown awaitable and is stopped");
}

void Engine::ResumeRoutines() {
    m_inRoutinePhase = true;
    const size_t n = m_routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *m_routines[i];
        if (s.finished || s.running)
            continue;
        const RoutineWait& w = s.wait;
        if (w.frame >= m_time.frameCount)
            continue;  // waited this frame: next one at the earliest
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::Frame:
                ready = true;
                break;
            case RoutineWait::Kind::GameTime:
                ready = m_time.time + 1e-5 >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                ready = m_time.unscaledTime + 1e-5 >= w.until;
                break;
            case RoutineWait::Kind::Condition:
                ready = !w.condition || w.condition();
                break;
            case RoutineWait::Kind::None:
                break;
        }
        if (ready && !s.finished)
            ResumeRoutine(s);
    }
    m_inRoutinePhase = false;
    CompactRoutines();
}

void Engine::CompactRoutines() {
    auto it = std::remove_if(m_routines.begin(), m_routines.end(), [](const auto& s) {
        if (!s->finished || s->running)
            return false;
        if (s->root)
            s->root.destroy();
        return true;
    });
    m_routines.erase(it, m_routines.end());
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle)
        return;
    for (auto& s : m_routines) {
        if (s->id == handle.id)
            s->finished = true;
    }
    if (!m_inRoutinePhase && !m_currentRoutine)
        CompactRoutines();
}

void Engine::StopRoutinesOf(const Component& owner) {
    bool any = false;
    for (auto& s : m_routines) {
        if (s->owner == &owner && !s->finished) {
            s->finished = true;
            any = true;
        }
    }
    if (any && !m_inRoutinePhase && !m_currentRoutine)
        CompactRoutines();
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
    for (const auto& s : m_routines) {
        if (s->id == handle.id)
            return !s->finished;
    }
    return false;
}

int Engine::RunningRoutineCount() const {
    int n = 0;
    for (const auto& s : m_routines)
        n += s->finished ? 0 : 1;
    return n;
}

}  // namespace host

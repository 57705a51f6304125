// The engine runs each step over the lists of components that take part in
// it. A scripted session whose components add, enable, disable, switch off and
// destroy one another from inside the steps must make exactly the calls, in
// exactly the order, of the plain walk over every component.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "host/core/Engine.h"

using namespace host;

namespace {

// What one scripted session shares: the record, the choices and the
// components and objects the script may pick from.
struct Script {
    std::mt19937 random;
    std::vector<std::string> calls;
    std::vector<Ref<Component>> actors;
    std::vector<Ref<GameObject>> objects;
    std::map<std::string, int> actions;
    int nextId = 0;
    int frame = 0;
};
Script* g_script = nullptr;

class Actor;
Actor* AddActor(GameObject& go, int kind);

// Records its calls and, from inside the steps, now and then acts on a
// component or an object the script picks.
class Actor : public Component {
public:
    int id = 0;

    void OnEnable() override { Record("enable"); }
    void OnDisable() override { Record("disable"); }
    void OnStart() override { Record("start"); }
    void OnDestroy() override { Record("destroy"); }

protected:
    void Step(const char* phase) {
        Record(phase);
        Act();
    }
    void Record(const char* what) {
        g_script->calls.push_back(std::to_string(g_script->frame) + " " + what + " " +
                                  std::to_string(id));
    }

private:
    template <class T>
    T* Pick(std::vector<Ref<T>>& from) {
        if (from.empty())
            return nullptr;
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(g_script->random)]
            .Get();
    }
    void Note(const char* action) {
        ++g_script->actions[action];
        Record(action);
    }
    bool IsAncestorOrSelf(const Transform& t) const {
        for (const Transform* p = &GetTransform(); p; p = p->Parent()) {
            if (p == &t)
                return true;
        }
        return false;
    }
    void Act() {
        Script& s = *g_script;
        const int roll = std::uniform_int_distribution<int>(0, 99)(s.random);
        if (roll >= 40)
            return;
        Engine& engine = GetGameObject().GetEngine();
        Component* target = Pick(s.actors);
        GameObject* object = Pick(s.objects);
        switch (roll % 10) {
            case 0:
                if (target) {
                    Note("disable-other");
                    target->SetEnabled(false);
                }
                break;
            case 1:
                if (target) {
                    Note("enable-other");
                    target->SetEnabled(true);
                }
                break;
            case 2:
                if (object) {
                    Note("switch");
                    object->SetActive(!object->ActiveSelf());
                }
                break;
            case 3:
                if (target) {
                    Note("destroy-later");
                    engine.Destroy(target);
                }
                break;
            case 4:
                if (target) {
                    Note("destroy-now");
                    engine.DestroyImmediate(target);
                }
                break;
            case 5:
                if (object && roll < 20) {
                    Note("destroy-object");
                    engine.DestroyImmediate(object);
                }
                break;
            case 6:
                if (object) {
                    Note("add");
                    AddActor(*object, roll % 3);
                }
                break;
            case 7: {
                Note("add-object");
                GameObject* go = engine.CreateGameObject("o");
                s.objects.emplace_back(go);
                AddActor(*go, roll % 3);
                break;
            }
            case 8:
                Note("disable-self");
                SetEnabled(false);
                break;
            default:
                if (object && !IsAncestorOrSelf(object->GetTransform())) {
                    Note("reparent");
                    object->GetTransform().SetParent(&GetGameObject().GetTransform(), false);
                }
                break;
        }
    }
};

// Takes part in every step.
class AllSteps : public Actor {
    void OnPhysicsStep() override { Step("physics"); }
    void OnUpdate() override { Step("update"); }
    void OnLateUpdate() override { Step("late"); }
};
// Has only a frame step: the other steps drop it after their first call.
class UpdateOnly : public Actor {
    void OnUpdate() override { Step("update"); }
};
// Has the fixed and the late step.
class PhysicsAndLate : public Actor {
    void OnPhysicsStep() override { Step("physics"); }
    void OnLateUpdate() override { Step("late"); }
};

Actor* AddActor(GameObject& go, int kind) {
    Actor* a = kind == 0   ? static_cast<Actor*>(go.AddComponent<AllSteps>())
               : kind == 1 ? static_cast<Actor*>(go.AddComponent<UpdateOnly>())
                           : static_cast<Actor*>(go.AddComponent<PhysicsAndLate>());
    a->id = g_script->nextId++;
    g_script->actors.emplace_back(a);
    return a;
}

// Runs one scripted session and returns its record.
Script RunScript(bool fullWalk, uint32_t seed) {
    Script script;
    script.random.seed(seed);
    g_script = &script;
    {
        EngineConfig config;
        config.fullPhaseWalk = fullWalk;
        config.physics.reset();
        Engine engine(config);
        for (int i = 0; i < 12; ++i) {
            GameObject* go = engine.CreateGameObject("o");
            script.objects.emplace_back(go);
            AddActor(*go, i % 3);
            if (i % 4 == 0)
                AddActor(*go, (i + 1) % 3);
        }
        // Frames of uneven length: zero, one or two fixed steps each.
        const float deltas[] = {0.013f, 0.02f, 0.031f, 0.007f, 0.045f};
        for (script.frame = 0; script.frame < 150; ++script.frame) {
            engine.RunFrame(deltas[script.frame % 5]);
            // Keep the session populated: a few new objects every frame or two.
            if (script.frame % 2 == 0) {
                GameObject* go = engine.CreateGameObject("o");
                script.objects.emplace_back(go);
                AddActor(*go, script.frame % 3);
            }
            if (script.frame % 7 == 0) {
                for (const Ref<GameObject>& o : script.objects) {
                    if (GameObject* go = o.Get(); go && !go->ActiveSelf())
                        go->SetActive(true);
                }
                for (const Ref<Component>& a : script.actors) {
                    if (Component* c = a.Get())
                        c->SetEnabled(true);
                }
            }
            std::erase_if(script.actors, [](const Ref<Component>& r) { return !r; });
            std::erase_if(script.objects, [](const Ref<GameObject>& r) { return !r; });
        }
        script.frame = -1;  // the shutdown's calls
    }
    g_script = nullptr;
    return script;
}

TEST(PhaseListsTest, StepCallsMatchTheWalkOverEveryComponent) {
    for (uint32_t seed : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Script lists = RunScript(false, seed);
        const Script walk = RunScript(true, seed);
        // The script must have done each of its actions, or the comparison
        // says little.
        for (const char* action :
             {"disable-other", "enable-other", "switch", "destroy-later", "destroy-now",
              "destroy-object", "add", "add-object", "disable-self", "reparent"}) {
            EXPECT_GT(walk.actions.count(action) ? walk.actions.at(action) : 0, 0) << action;
        }
        ASSERT_GT(walk.calls.size(), 5000u);
        ASSERT_EQ(lists.calls.size(), walk.calls.size());
        for (size_t i = 0; i < walk.calls.size(); ++i) {
            ASSERT_EQ(lists.calls[i], walk.calls[i]) << "call " << i;
        }
    }
}

}  // namespace

#pragma once
// Components and helpers the animation tests share: a graphic that takes
// animated colours, a component whose event methods record their calls, and
// a fixture with a fresh engine and an animated object with one child.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/anim/Animator.h"
#include "host/anim/ColourTarget.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/DataFiles.h"
#include "host/data/HostTypes.h"
#include "host/data/Reflection.h"

namespace animtest {

class TestGraphic : public host::Component, public host::ColourTarget {
public:
    host::Color AnimatedColour() const override { return colour; }
    void SetAnimatedColour(const host::Color& c) override { colour = c; }
    host::Color colour = host::Color::White();
};

// Records every event call as "Name" or "Name:arg".
class EventRecorder : public host::Component {
public:
    static void Reflect(host::TypeBuilder<EventRecorder>& type) {
        type.Method("Mark", &EventRecorder::Mark)
            .Method("MarkInt", &EventRecorder::MarkInt)
            .Method("MarkString", &EventRecorder::MarkString)
            .Method("PlayState", &EventRecorder::PlayState);
    }
    void Mark() { calls.push_back("Mark"); }
    void MarkInt(int32_t v) { calls.push_back("MarkInt:" + std::to_string(v)); }
    void MarkString(std::string s) { calls.push_back("MarkString:" + s); }
    // Plays another state of the object's animator from inside an event.
    void PlayState(std::string state) {
        calls.push_back("PlayState:" + state);
        GetGameObject().GetComponent<host::Animator>()->Play(state);
    }
    std::vector<std::string> calls;
};

inline void UseAnimTestData() {
    host::RegisterHostTypes();
    host::RegisterComponent<TestGraphic>("AnimTestGraphic");
    host::RegisterComponent<EventRecorder>("AnimTestRecorder");
    host::SetAssetsRoot(GATEHOP_TEST_DATA_DIR);
}

// A clip driving one property along a straight line from (0, v0) to (length, v1).
inline std::shared_ptr<host::AnimationClip> LineClip(host::AnimatedProperty property, float v0,
                                                     float v1, float length = 1,
                                                     std::string path = "") {
    auto clip = std::make_shared<host::AnimationClip>();
    clip->AddCurve(std::move(path), property, host::AnimationCurve::Linear(0, v0, length, v1));
    return clip;
}

inline host::AnimatorState State(std::string name, std::shared_ptr<host::AnimationClip> clip,
                                 bool loop = false, float speed = 1) {
    host::AnimatorState state;
    state.name = std::move(name);
    state.clip = std::move(clip);
    state.loop = loop;
    state.speed = speed;
    return state;
}

class AnimatorFixture : public ::testing::Test {
protected:
    AnimatorFixture() {
        UseAnimTestData();
        root = host::GameObject::Create("Root");
        child = host::GameObject::Create("Child", &root->GetTransform());
        graphic = child->AddComponent<TestGraphic>();
        recorder = root->AddComponent<EventRecorder>();
        animator = root->AddComponent<host::Animator>();
    }
    // Gives the animator a controller made of `states` (the first is the default).
    std::shared_ptr<host::AnimatorController> Use(std::vector<host::AnimatorState> states) {
        auto controller = std::make_shared<host::AnimatorController>();
        for (auto& s : states)
            controller->AddState(std::move(s));
        animator->SetController(controller);
        return controller;
    }
    float X() const { return root->GetTransform().LocalPosition().x; }

    host::Engine engine;
    host::GameObject* root = nullptr;
    host::GameObject* child = nullptr;
    TestGraphic* graphic = nullptr;
    EventRecorder* recorder = nullptr;
    host::Animator* animator = nullptr;
};

}  // namespace animtest

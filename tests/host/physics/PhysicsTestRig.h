#pragma once
// A small world for the physics tests: an engine with a PhysicsWorld at the
// game's gravity, helpers that build objects, and a component that records
// the contact and trigger calls it receives.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Time.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/SphereCollider.h"

namespace physics_test {

using namespace host;

// One call a ContactRecorder received.
struct Received {
    enum Kind { ContactBegin, ContactEnd, TriggerEnter, TriggerExit } kind;
    std::string other;   // name of the other collider's object
    Vector3 normal;      // contact calls only
    int pointCount = 0;  // contact begin only
    Vector3 firstPoint;
};

// Records every physics call; optional hooks act inside the calls.
class ContactRecorder : public Component {
public:
    std::vector<Received> calls;
    std::function<void(const ContactInfo&)> onContactBegin;
    std::function<void(Collider&)> onTriggerEnter;

    int Count(Received::Kind kind) const {
        int n = 0;
        for (const Received& r : calls)
            n += r.kind == kind ? 1 : 0;
        return n;
    }

protected:
    void OnContactBegin(const ContactInfo& c) override {
        calls.push_back({Received::ContactBegin, c.otherObject->GetName(), c.normal, c.pointCount,
                         c.points[0]});
        if (onContactBegin)
            onContactBegin(c);
    }
    void OnContactEnd(const ContactInfo& c) override {
        calls.push_back({Received::ContactEnd, c.otherObject->GetName(), c.normal, 0, {}});
    }
    void OnTriggerEnter(Collider& other) override {
        calls.push_back({Received::TriggerEnter, other.GetGameObject().GetName(), {}, 0, {}});
        if (onTriggerEnter)
            onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        calls.push_back({Received::TriggerExit, other.GetGameObject().GetName(), {}, 0, {}});
    }
};

// Moves its object by script each frame from `from` to `to` over `seconds`,
// as the gates slide their doors.
class Slider : public Component {
public:
    Vector3 from, to;
    float seconds = 1;
    float elapsed = 0;

protected:
    void OnUpdate() override {
        elapsed += Time::DeltaTime();
        GetTransform().SetPosition(Vector3::Lerp(from, to, elapsed / seconds));
    }
};

class PhysicsTest : public ::testing::Test {
public:
    Engine engine;
    PhysicsWorld& world = *engine.Physics();

    // One frame of exactly one fixed step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(0.02f);
    }

    static GameObject* Object(const std::string& name, Vector3 position,
                              Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent);
        go->GetTransform().SetPosition(position);
        return go;
    }
    // A collider-only box (it follows its transform).
    static BoxCollider* Box(GameObject* go, Vector3 size, bool trigger = false) {
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    // A dynamic body that never turns, with a box of `size`.
    static Rigidbody* Body(GameObject* go, Vector3 size = {1, 1, 1}) {
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetFreezeRotation(true);
        Box(go, size);
        return rb;
    }
    static ContactRecorder* Record(GameObject* go) { return go->AddComponent<ContactRecorder>(); }
};

}  // namespace physics_test

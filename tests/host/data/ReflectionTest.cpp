// The type registry, scene-bound events and curves.

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "host/core/Log.h"
#include "host/data/AnimationCurve.h"
#include "host/data/JsonRead.h"
#include "host/data/Reflection.h"
#include "host/data/TestTypes.h"
#include "support/ExpectCheck.h"

namespace {

using host::GameObject;
using host::LogCapture;
using host::LogLevel;
using host::TypeRegistry;
using testtypes::Probe;

class ReflectionTest : public ::testing::Test {
protected:
    ReflectionTest() { testtypes::RegisterTestTypes(); }
    host::Engine engine;
};

struct Stray {
    int32_t n = 0;
};

TEST_F(ReflectionTest, RegistryFindsCreatesAndRefusesClashes) {
    const TypeRegistry& registry = TypeRegistry::Get();
    const host::TypeInfo* probe = registry.Find("Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(registry.Find<Probe>(), probe);
    EXPECT_EQ(probe->FindField("m_secret")->type->Kind(), host::FieldKind::Int32);
    EXPECT_EQ(probe->FindField("hinges")->type->Kind(), host::FieldKind::List);
    EXPECT_EQ(probe->FindMethod("Add")->arg, host::EventArg::Kind::Int);
    EXPECT_FALSE(registry.Find("Transform")->CanCreate());

    GameObject* go = GameObject::Create("Holder");
    host::Component* added = registry.AddComponent(*go, "Probe");
    ASSERT_TRUE(added);
    EXPECT_EQ(go->GetComponent<Probe>(), added);
    EXPECT_EQ(registry.TypeOf(*added), probe);

    {
        // Names from data files: logged, nothing added.
        LogCapture log;
        EXPECT_FALSE(registry.AddComponent(*go, "Nope"));
        EXPECT_FALSE(registry.AddComponent(*go, "Transform"));
        host::RegisterComponent<Probe>("Probe");  // again: the same entry, no error
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(registry.Find("Probe"), probe);
    EXPECT_EQ(probe->Fields().size(), 21u);

    // Registration is code: a clash is a programmer error.
    EXPECT_HOST_CHECK_FAILS(host::RegisterRecord<Stray>("Probe"),
                            "type name \"Probe\" is already registered for another type");
    EXPECT_HOST_CHECK_FAILS(host::RegisterRecord<Stray>(""),
                            "a type cannot be registered without a name");
    EXPECT_FALSE(registry.Find<Stray>());
    EXPECT_HOST_CHECK_FAILS(host::RegisterComponent<Probe>("ProbeAgain"),
                            "type \"Probe\" cannot be registered again as \"ProbeAgain\"");
    EXPECT_EQ(registry.Find("ProbeAgain"), nullptr);
    EXPECT_EQ(registry.Find<Probe>(), probe);
}

TEST_F(ReflectionTest, EventsCallRegisteredMethodsAndSkipBadCalls) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Probe* pa = a->AddComponent<Probe>();
    Probe* pb = b->AddComponent<Probe>();
    GameObject* gone = GameObject::Create("Gone");
    gone->AddComponent<Probe>();

    host::EventList events;
    events.Add(a, "Probe", "Ping");
    events.Add(gone, "Probe", "Ping");
    events.Add(b, "Probe", "Add", host::EventArg::Int(3));
    events.Add(b, "Probe", "Explode");
    events.Add(b, "Probe", "Scale", host::EventArg::Int(2));  // an int fits a float
    events.Add(b, "Probe", "Rename", host::EventArg::String("renamed"));
    events.Add(b, "Probe", "Toggle", host::EventArg::Float(1));  // does not fit a bool
    events.Add(b, "Counter", "Ping");
    events.Add(a, "Probe", "Ping", host::EventArg::Bool(true));  // a no-argument method ignores it
    int listened = 0;
    events.AddListener([&] { ++listened; });
    engine.DestroyImmediate(gone);

    LogCapture log;
    events.Invoke();
    EXPECT_EQ(pa->pings, 2);
    EXPECT_EQ(pb->added, 3);
    EXPECT_EQ(pb->scaled, 2.0f);
    EXPECT_EQ(pb->renamed, "renamed");
    EXPECT_FALSE(pb->toggled);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "missing or was destroyed"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Probe.Explode: no such method"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Probe.Toggle: the method takes a bool argument"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Counter.Ping: no such method"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
}

// Code listeners belong to the list they were added to; the calls are data.
TEST_F(ReflectionTest, EventListenersStayWithTheirListAndGoByToken) {
    GameObject* a = GameObject::Create("A");
    Probe* pa = a->AddComponent<Probe>();
    host::EventList events;
    events.Add(a, "Probe", "Ping");
    int first = 0, second = 0;
    const host::EventToken token = events.AddListener([&] { ++first; });
    events.AddListener([&] { ++second; });
    EXPECT_FALSE(events.AddListener({}).IsValid());

    host::EventList copy = events;
    copy.Invoke();
    EXPECT_EQ(pa->pings, 1) << "a copy carries the calls";
    EXPECT_EQ(first + second, 0) << "but not the listeners";

    // Reading the field from a file replaces the calls and keeps the listeners.
    struct Objects final : host::ReferenceResolver {
        GameObject* target;
        GameObject* FindObject(std::string_view path) const override {
            return path == "A" ? target : nullptr;
        }
    } objects;
    objects.target = a;
    host::JsonDocument read;
    std::string error;
    ASSERT_TRUE(host::ParseJson(R"([{"target": "A", "component": "Probe",
        "method": "Add", "arg": 2}])",
                                read, error));
    ASSERT_TRUE(
        host::ReadValue(read.Root(), host::detail::EventsType(), &events, "onPing", {}, &objects));
    events.RemoveListener(token);
    events.Invoke();
    EXPECT_EQ(pa->pings, 1);
    EXPECT_EQ(pa->added, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    events.Clear();
    EXPECT_TRUE(events.Empty());
}

// A call that destroys the list's owner ends nothing: what Invoke began with runs.
TEST_F(ReflectionTest, AnEventCallMayDestroyTheListsOwner) {
    GameObject* a = GameObject::Create("A");
    Probe* pa = a->AddComponent<Probe>();
    GameObject* b = GameObject::Create("B");
    Probe* pb = b->AddComponent<Probe>();
    int listened = 0;
    pa->onPing.AddListener([&] {
        ++listened;
        engine.DestroyImmediate(a);
    });
    pa->onPing.Add(b, "Probe", "Ping");
    pa->onPing.AddListener([&] { ++listened; });
    pa->onPing.Invoke();
    EXPECT_EQ(pb->pings, 1);
    EXPECT_EQ(listened, 2) << "the second listener runs after the first destroyed the owner";
}

TEST(AnimationCurveTest, HermiteBetweenKeysClampedOutside) {
    // 0 -> 1 over [0, 2] with slope 1 at both ends, then flat to 4 at t = 3.
    host::AnimationCurve curve({{2, 1, 1, 0}, {0, 0, 1, 1}, {3, 4, 0, 0}});
    struct Case {
        float t, expected;
    };
    const Case cases[] = {
        {-5, 0},       // before the first key
        {0, 0},        // on a key
        {1, 0.5f},     // h00*0 + h10*2*1 + h01*1 + h11*2*0 at s = 0.5
        {2, 1},        // on the middle key (keys were sorted)
        {2.5f, 2.5f},  // flat tangents: halfway
        {3, 4},        // on the last key
        {99, 4},       // after the last key
        {NAN, 0},      // no garbage from NaN
    };
    for (const Case& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << c.t;

    host::AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.9f), 1);
    EXPECT_EQ(host::AnimationCurve().Evaluate(1), 0);
    EXPECT_NEAR(host::AnimationCurve::Linear(0, 0, 4, 8).Evaluate(1), 2, 1e-5f);
}

}  // namespace

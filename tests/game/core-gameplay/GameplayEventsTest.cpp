// The gameplay event hub: subscription order and identity, raises that change
// the list or raise again, and handlers registered twice.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/TouchArea.h"

namespace {

std::vector<std::string> g_calls;

struct Listener {
    std::string name;
    void OnOpen(int32_t n) { g_calls.push_back(name + ":" + std::to_string(n)); }
    void OnOther(int32_t n) { g_calls.push_back(name + " other:" + std::to_string(n)); }
};

// Each test starts and ends with the hub's lists as it found them.
class GameplayEventsTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override {
        EXPECT_EQ(GameplayEvents::OpenGate.Count(), 0) << "a test left a handler behind";
    }
};

TEST_F(GameplayEventsTest, RaisesCallHandlersInSubscriptionOrder) {
    GameplayEvents::SendOpenGateEvent(3);  // nobody listening: nothing happens
    Listener a{"a"}, b{"b"};
    GameplayEvents::OpenGate.Subscribe(&b, &Listener::OnOpen);
    GameplayEvents::OpenGate.Subscribe(&a, &Listener::OnOpen);
    GameplayEvents::SendOpenGateEvent(4);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:4", "a:4"}));
    GameplayEvents::OpenGate.Unsubscribe(&b, &Listener::OnOpen);
    GameplayEvents::OpenGate.Unsubscribe(&a, &Listener::OnOpen);
}

TEST_F(GameplayEventsTest, IdentityIsTheObjectAndTheFunctionTogether) {
    Listener a{"a"}, b{"b"};
    GameplayEvents::OpenGate.Subscribe(&a, &Listener::OnOpen);
    GameplayEvents::OpenGate.Subscribe(&a, &Listener::OnOther);
    GameplayEvents::OpenGate.Subscribe(&a, &Listener::OnOpen);    // twice: runs twice
    GameplayEvents::OpenGate.Unsubscribe(&b, &Listener::OnOpen);  // never subscribed
    GameplayEvents::SendOpenGateEvent(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:1", "a other:1", "a:1"}));

    g_calls.clear();
    GameplayEvents::OpenGate.Unsubscribe(&a, &Listener::OnOpen);  // removes the last one
    GameplayEvents::SendOpenGateEvent(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:2", "a other:2"}));

    GameplayEvents::OpenGate.Unsubscribe(&a, &Listener::OnOther);
    GameplayEvents::OpenGate.Unsubscribe(&a, &Listener::OnOpen);
}

// Changes during a raise reach only later raises; inner raises finish first.
struct Reentrant {
    std::string name;
    Listener* late = nullptr;
    Reentrant* removeMe = nullptr;
    bool nest = false;  // raise 2 from inside the raise of 1
    void OnOpen(int32_t n) {
        g_calls.push_back(name + ":" + std::to_string(n));
        Listener* subscribe = std::exchange(late, nullptr);  // only on the first call
        Reentrant* remove = std::exchange(removeMe, nullptr);
        if (subscribe)
            GameplayEvents::OpenGate.Subscribe(subscribe, &Listener::OnOpen);
        if (remove)
            GameplayEvents::OpenGate.Unsubscribe(remove, &Reentrant::OnOpen);
        if (nest && n == 1)
            GameplayEvents::SendOpenGateEvent(2);
    }
};

TEST_F(GameplayEventsTest, ARaiseKeepsTheListItBeganWithAndNestedRaisesFinishFirst) {
    Listener late{"late"};
    Reentrant first{"first"}, second{"second"};
    first.late = &late;
    first.removeMe = &second;
    first.nest = true;
    GameplayEvents::OpenGate.Subscribe(&first, &Reentrant::OnOpen);
    GameplayEvents::OpenGate.Subscribe(&second, &Reentrant::OnOpen);

    GameplayEvents::SendOpenGateEvent(1);
    // The nested raise of 2 began after first changed the list: it sees "late"
    // and not "second"; the outer raise goes on with its own list, so
    // "second" still gets 1, and "late" does not.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:1", "first:2", "late:2", "second:1"}));

    g_calls.clear();
    GameplayEvents::SendOpenGateEvent(5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:5", "late:5"}));
    GameplayEvents::OpenGate.Unsubscribe(&first, &Reentrant::OnOpen);
    GameplayEvents::OpenGate.Unsubscribe(&late, &Listener::OnOpen);
}

TEST_F(GameplayEventsTest, TouchInputCarriesThePressType) {
    struct Pad {
        std::vector<TouchArea::PressType> seen;
        void OnInput(TouchArea::PressType p) { seen.push_back(p); }
    } pad;
    TouchArea::Input.Subscribe(&pad, &Pad::OnInput);
    TouchArea::SendInputEvent(TouchArea::PressType::DOWN);
    TouchArea::SendInputEvent(TouchArea::PressType::UP);
    TouchArea::Input.Unsubscribe(&pad, &Pad::OnInput);
    TouchArea::SendInputEvent(TouchArea::PressType::DOWN);
    EXPECT_EQ(pad.seen, (std::vector{TouchArea::PressType::DOWN, TouchArea::PressType::UP}));
    EXPECT_EQ(static_cast<int32_t>(TouchArea::PressType::UP), 1);
}

}  // namespace

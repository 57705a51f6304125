// Code events: subscription order and identity, changes and raises during a
// raise, function handlers removed by token, snapshots and scoped subscriptions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/Event.h"
#include "support/ExpectCheck.h"

namespace {

// Runs scripted scenarios against an event and compares the calls its handlers log with the exact
// order expected. A rig joins one event, three listeners and a shared log; a listener writes its
// call to the log first and then runs a one-shot action that may alter or raise the same event.
// The table test builds a fresh rig for each scenario, so no registration carries over. The later
// tests check counts, lookups, moves, lifetimes, argument identity and refusal directly.
struct Rig;

// Logs "name:value" per call; `during` runs on its next call only, so a case
// can change the event or raise it again from inside a raise.
struct Listener {
    Rig* rig;
    std::string name;
    std::function<void(int)> during;
    void On(int n);
    void Other(int n);
};

struct Rig {
    host::Event<int> event;
    std::vector<std::string> log;
    // Each listener stores the address of this rig, so a rig must stay where it was built: the
    // listeners of a copy would still log into the original.
    Listener a{this, "a", {}};
    Listener b{this, "b", {}};
    Listener c{this, "c", {}};
    // Declared last and so destroyed first, while the event and the listeners still exist. Cases
    // park a scoped subscription here when it has to outlive their lambda.
    host::Subscription held;
    std::function<void(int)> Logger(std::string name) {
        // The name is copied into the handler, but the log is reached through this rig, so the
        // handler must not be called after the rig is gone.
        return [this, name](int n) { log.push_back(name + ":" + std::to_string(n)); };
    }
};

void Listener::On(int n) {
    rig->log.push_back(name + ":" + std::to_string(n));
    // The action is taken out of the member before it runs. A raise made from inside it therefore
    // calls this listener again with nothing to do, which logs one more line instead of recursing
    // without end.
    if (auto act = std::exchange(during, nullptr))
        act(n);
}
void Listener::Other(int n) {
    rig->log.push_back(name + " other:" + std::to_string(n));
}

struct Case {
    const char* name;
    std::function<void(Rig&)> run;
    std::vector<std::string> expected;
};

TEST(EventTest, RaisesFollowTheListAsItStoodWhenTheyBegan) {
    const Case cases[] = {
        {"handlers run in subscription order",
         [](Rig& r) {
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.c, &Listener::On);
             r.event.Send(1);
         },
         {"b:1", "a:1", "c:1"}},
        {"raising an empty event does nothing, before and after use",
         [](Rig& r) {
             r.event.Send(1);
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Unsubscribe(&r.a, &Listener::On);
             r.event.Send(2);
         },
         {}},
        {"unsubscription matches the object and the function together",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.a, &Listener::Other);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Unsubscribe(&r.b, &Listener::Other);  // never subscribed
             r.event.Unsubscribe(&r.c, &Listener::On);     // never subscribed
             r.event.Unsubscribe(&r.a, &Listener::Other);
             r.event.Send(1);
         },
         {"a:1", "b:1"}},
        {"a handler subscribed twice runs twice; unsubscribing removes the last one",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Send(1);
             // The list is a, b, a at this point. Dropping the last entry leaves a, b and the log
             // a:2, b:2; dropping the first would give b:2, a:2, so the expected order tells the
             // two apart.
             r.event.Unsubscribe(&r.a, &Listener::On);
             r.event.Send(2);
         },
         {"a:1", "b:1", "a:1", "a:2", "b:2"}},
        {"unsubscribing another during a raise reaches it only from the next raise",
         [](Rig& r) {
             // The action removes b while the first raise is still at a. That raise still logs
             // b:1, and the second one finds a alone.
             r.a.during = [&r](int) { r.event.Unsubscribe(&r.b, &Listener::On); };
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Send(1);
             r.event.Send(2);
         },
         {"a:1", "b:1", "a:2"}},
        {"a handler unsubscribing itself lets the raise go on",
         [](Rig& r) {
             r.a.during = [&r](int) { r.event.Unsubscribe(&r.a, &Listener::On); };
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Send(1);
             r.event.Send(2);
         },
         {"a:1", "b:1", "b:2"}},
        {"subscribing during a raise reaches only later raises",
         [](Rig& r) {
             r.a.during = [&r](int) { r.event.Subscribe(&r.c, &Listener::On); };
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Send(1);
             r.event.Send(2);
         },
         {"a:1", "b:1", "a:2", "b:2", "c:2"}},
        {"a nested raise finishes first and sees the changes made before it",
         [](Rig& r) {
             r.a.during = [&r](int) {
                 r.event.Unsubscribe(&r.b, &Listener::On);
                 r.event.Subscribe(&r.c, &Listener::On);
                 // The outer raise works on a, b while the list is now a, c. This call logs a:2
                 // and c:2 before it returns, and only then does the outer raise reach b and log
                 // b:1, although b is no longer subscribed.
                 r.event.Send(2);
             };
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Send(1);
         },
         {"a:1", "a:2", "c:2", "b:1"}},
        {"a function is removed by its token only",
         [](Rig& r) {
             const host::EventToken x = r.event.Subscribe(r.Logger("x"));
             r.event.Subscribe(&r.a, &Listener::On);
             const host::EventToken y = r.event.Subscribe(r.Logger("y"));
             r.event.Send(1);
             // Removing x must leave the order of the others alone, and repeating the removal must
             // not hit a neighbour: the second raise still logs a:2, y:2.
             r.event.Unsubscribe(x);
             r.event.Unsubscribe(x);                   // already gone
             r.event.Unsubscribe(host::EventToken{});  // names nothing
             r.event.Send(2);
             r.event.Unsubscribe(y);
             r.event.Send(3);
         },
         {"x:1", "a:1", "y:1", "a:2", "y:2", "a:3"}},
        {"an empty function is not registered",
         [](Rig& r) {
             EXPECT_FALSE(r.event.Subscribe(host::Event<int>::Handler{}).IsValid());
             EXPECT_EQ(r.event.Count(), 0);
             r.event.Send(1);
         },
         {}},
        {"a member handler can be removed by its token as well",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             const host::EventToken second = r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             // The same object and function are registered twice. Removing both would leave b:1
             // alone and removing none would log a:1 twice, so a single a:1 shows that the token
             // names one registration.
             r.event.Unsubscribe(second);
             r.event.Send(1);
         },
         {"a:1", "b:1"}},
        {"a snapshot calls the list as it was taken",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             r.event.Subscribe(&r.b, &Listener::On);
             const host::Event<int>::Snapshot taken = r.event.TakeSnapshot();
             r.event.Unsubscribe(&r.b, &Listener::On);
             r.event.Subscribe(&r.c, &Listener::On);
             // The snapshot still holds a and b, while the live list has become a and c, so the
             // two sends reach different handlers.
             taken.Send(1);
             r.event.Send(2);
         },
         {"a:1", "b:1", "a:2", "c:2"}},
        {"a scoped subscription unsubscribes when it goes",
         [](Rig& r) {
             {
                 host::Subscription s = r.event.SubscribeScoped(&r.a, &Listener::On);
                 r.event.Subscribe(&r.b, &Listener::On);
                 r.event.Send(1);
             }
             r.event.Send(2);
         },
         {"a:1", "b:1", "b:2"}},
        {"a scoped subscription reset during a raise still gets that raise",
         [](Rig& r) {
             r.a.during = [&r](int) { r.held.Reset(); };
             r.event.Subscribe(&r.a, &Listener::On);
             // The subscription has to live in the rig because the action resets it from inside
             // the raise. The raise already under way still calls b; the next one does not.
             r.held = r.event.SubscribeScoped(&r.b, &Listener::On);
             r.event.Send(1);
             r.event.Send(2);
         },
         {"a:1", "b:1", "a:2"}},
        {"a scoped subscription removes its own registration, not an equal one",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             r.held = r.event.SubscribeScoped(&r.a, &Listener::Other);
             r.event.Subscribe(&r.a, &Listener::Other);
             // Two registrations of the same object and function exist, one of them owned by the
             // held subscription. After the reset one is left, so the log shows a single "a
             // other:1".
             r.held.Reset();
             r.event.Send(1);
         },
         {"a:1", "a other:1"}},
        {"clearing removes every registration",
         [](Rig& r) {
             r.event.Subscribe(&r.a, &Listener::On);
             r.held = r.event.SubscribeScoped(r.Logger("x"));
             r.event.Clear();
             // The held object was not reset itself, so it must notice that its registration went
             // with the rest of the list.
             EXPECT_FALSE(r.held.IsSubscribed());
             r.event.Send(1);
             r.event.Subscribe(&r.b, &Listener::On);
             r.event.Send(2);
         },
         {"b:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps the log and the list free of earlier entries; the
        // listeners' actions refer to it and end with it.
        Rig rig;
        c.run(rig);
        EXPECT_EQ(rig.log, c.expected);
    }
}

TEST(EventTest, IdentityQueriesFollowTheList) {
    Rig r;
    EXPECT_TRUE(r.event.Empty());
    r.event.Subscribe(&r.a, &Listener::On);
    const host::EventToken token = r.event.Subscribe(r.Logger("x"));
    EXPECT_EQ(r.event.Count(), 2);
    EXPECT_TRUE(r.event.Contains(&r.a, &Listener::On));
    EXPECT_FALSE(r.event.Contains(&r.a, &Listener::Other));
    EXPECT_FALSE(r.event.Contains(&r.b, &Listener::On));
    EXPECT_TRUE(r.event.Contains(token));
    r.event.Unsubscribe(token);
    EXPECT_FALSE(r.event.Contains(token));
    EXPECT_EQ(r.event.Count(), 1);
}

TEST(EventTest, SubscriptionsMoveAndMayOutliveTheirEvent) {
    Rig r;
    host::Subscription first = r.event.SubscribeScoped(&r.a, &Listener::On);
    host::Subscription moved = std::move(first);
    EXPECT_FALSE(first.IsSubscribed());  // a moved-from subscription holds nothing
    EXPECT_TRUE(moved.IsSubscribed());
    EXPECT_EQ(r.event.Count(), 1) << "a move keeps one registration";

    // Assigning over a subscription unsubscribes what it held.
    moved = r.event.SubscribeScoped(&r.b, &Listener::On);
    // The assignment replaced the registration of a with that of b, so b:1 is the whole log.
    r.event.Send(1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"b:1"}));

    // An event that moves keeps its registrations and their subscriptions.
    host::Event<int> other = std::move(r.event);
    other.Send(2);
    // The subscription was made on the first event, yet its reset has to find the registration in
    // the event that now holds it. The send after it must add nothing to the log.
    moved.Reset();
    other.Send(3);
    EXPECT_EQ(r.log, (std::vector<std::string>{"b:1", "b:2"}));

    // The event goes first: the subscription reads as gone and resets harmlessly.
    auto event = std::make_unique<host::Event<>>();
    int calls = 0;
    host::Subscription orphan = event->SubscribeScoped([&calls] { ++calls; });
    event->Send();
    // The counter stands at 1 here and the subscription is still in scope, so both the query and
    // the reset below run without an event behind them.
    event.reset();
    EXPECT_FALSE(orphan.IsSubscribed());
    orphan.Reset();
    EXPECT_EQ(calls, 1);

    // A snapshot outlives its event too.
    event = std::make_unique<host::Event<>>();
    event->Subscribe([&calls] { ++calls; });
    const host::Event<>::Snapshot taken = event->TakeSnapshot();
    event.reset();
    // The handler is reachable through the snapshot alone now, and the call still raises the
    // counter from 1 to 2.
    taken.Send();
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, ASubscriptionListUnsubscribesEverythingItHolds) {
    Rig r;
    host::Event<> other;
    int otherCalls = 0;
    host::SubscriptionList list;
    EXPECT_TRUE(list.Empty());
    list.Add(r.event, &r.a, &Listener::On);
    // The list accepts a finished subscription as well as an event with a handler, and one list
    // may mix events with different argument types.
    list.Add(other.SubscribeScoped([&otherCalls] { ++otherCalls; }));
    r.event.Subscribe(&r.b, &Listener::On);
    r.event.Send(1);
    other.Send();
    list.Reset();
    EXPECT_TRUE(list.Empty());
    // Listener b was subscribed directly and not through the list, so it outlasts the reset and
    // logs b:2.
    r.event.Send(2);
    other.Send();
    EXPECT_EQ(r.log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));
    EXPECT_EQ(otherCalls, 1);
    EXPECT_EQ(other.Count(), 0);
}

TEST(EventTest, ArgumentsReachEveryHandlerAsGiven) {
    struct Target {
        std::vector<const std::string*> seen;
        void On(const std::string& text, int n) {
            // Addresses are kept instead of text: an equal copy made on the way to a handler would
            // pass a text comparison but fails this one.
            seen.push_back(&text);
            EXPECT_EQ(n, 7);
        }
    } first, second;
    host::Event<const std::string&, int> event;
    event.Subscribe(&first, &Target::On);
    event.Subscribe(&second, &Target::On);
    const std::string text = "same object";
    event.Send(text, 7);
    EXPECT_EQ(first.seen, (std::vector<const std::string*>{&text}));
    EXPECT_EQ(second.seen, (std::vector<const std::string*>{&text}));
}

TEST(EventTest, AMemberHandlerWithoutAnObjectIsRefused) {
    Rig r;
    Listener* none = nullptr;
    host::EventToken token;
    // The assignment sits inside the checked statement. If the failing check does not return, the
    // token keeps its default value; if it does, the token takes the refused result. It must be
    // invalid either way.
    EXPECT_HOST_CHECK_FAILS(token = r.event.Subscribe(none, &Listener::On), "needs an object");
    EXPECT_FALSE(token.IsValid());
    EXPECT_EQ(r.event.Count(), 0);
}

}  // namespace

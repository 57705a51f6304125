// Routines: waits, ordering, stopping, nesting and owner destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "support/ExpectCheck.h"
#include "support/TestSupport.h"

using namespace host;

namespace {

// Starts coroutines on a component, steps whole frames and checks which parts of each body have
// run. A routine runs inside StartRoutine up to its first wait; after that the engine resumes it
// in a later frame, in start order, once its wait is over. Stopping it, or destroying or
// deactivating its owner, ends it at its current suspension. The routines report through pointers
// into the running test, so what they point to must live as long as they can still be resumed.
class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Members are built in declaration order, so engine must stay above this line: Create needs an
    // engine to exist already.
    Host* owner = GameObject::Create("Owner")->AddComponent<Host>();
    std::vector<std::string> log;
    void Frame(int n = 1) { testing_support::RunFrames(engine, n); }
};

// The name is taken by value so that the coroutine frame keeps its own copy; a reference to the
// caller's temporary would dangle after the first wait.
Routine Steps(std::vector<std::string>* log, std::string name) {
    log->push_back(name + "0");
    co_await next_frame();
    log->push_back(name + "1");
    co_await next_frame();
    log->push_back(name + "2");
}

TEST_F(RoutineTest, RunsInlineThenOncePerFrameInStartOrder) {
    owner->StartRoutine(Steps(&log, "a"));
    owner->StartRoutine(Steps(&log, "b"));
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
    // The first of these frames logs a2 and b2 and ends both routines; the other two must add
    // nothing.
    Frame(3);
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

Routine WaitThenMark(float seconds, bool real, int64_t* firedAt) {
    if (real) {
        co_await wait_real_seconds(seconds);
    } else {
        co_await wait_seconds(seconds);
    }
    *firedAt = Time::FrameCount();
}

TEST_F(RoutineTest, WaitsFireOnTheFrameThatReachesTheTime) {
    struct Case {
        float seconds;
        bool real;
        float timeScale;
        int64_t expectedFrame;  // started before frame 1
    };
    const Case cases[] = {
        {0.5f, false, 1.0f, 30},  // 30 x 1/60 sums to just under 0.5 in floating point
        {0.0f, false, 1.0f, 1},   // zero waits a frame
        {-1.0f, false, 1.0f, 1}, {1.0f, false, 0.5f, 120},  // game time runs at half speed
        {1.0f, true, 0.5f, 60},                             // real time does not
    };
    for (const Case& c : cases) {
        // The expected frame numbers are absolute, so each case relies on a new engine starting
        // its frame count afresh.
        Engine e;
        auto* h = GameObject::Create("H")->AddComponent<Host>();
        Time::SetTimeScale(c.timeScale);
        int64_t firedAt = -1;
        h->StartRoutine(WaitThenMark(c.seconds, c.real, &firedAt));
        // 200 frames outlast the longest wait: one game second at half speed takes 120.
        testing_support::RunFrames(e, 200);
        EXPECT_EQ(firedAt, c.expectedFrame) << c.seconds << "s real=" << c.real;
    }
}

Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await next_frame();
    }
}

TEST_F(RoutineTest, StopOneOrAllAndStaleHandles) {
    int a = 0, b = 0;
    RoutineHandle ha = owner->StartRoutine(Forever(&a));
    RoutineHandle hb = owner->StartRoutine(Forever(&b));
    Frame(2);
    owner->StopRoutine(ha);
    EXPECT_FALSE(owner->IsRoutineRunning(ha));
    EXPECT_TRUE(owner->IsRoutineRunning(hb));
    Frame(2);
    // One tick inline plus two frames makes 3 before the stop; b goes on for two more frames and
    // reaches 5.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    owner->StopAllRoutines();
    owner->StopRoutine(ha);  // stale: harmless
    Frame(2);
    EXPECT_EQ(b, 5);
}

// Tracks whether its frame was destroyed, through a local's destructor.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// The loop never ends, so the sentinel's destructor can run only when the suspended coroutine
// frame itself is destroyed.
Routine Guarded(bool* destroyed, int* ticks) {
    Sentinel s{destroyed};
    for (;;) {
        ++*ticks;
        co_await wait_seconds(0.1f);
    }
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerDestroysTheFrame) {
    bool destroyed = false;
    int ticks = 0;
    owner->StartRoutine(Guarded(&destroyed, &ticks));
    Frame(10);
    Destroy(&owner->GetGameObject());
    EXPECT_FALSE(destroyed) << "destroy is deferred";
    Frame();
    EXPECT_TRUE(destroyed);

    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    bool destroyed2 = false;
    other->StartRoutine(Guarded(&destroyed2, &ticks));
    // Unlike Destroy, deactivation takes effect at once: the flag is checked with no frame in
    // between.
    other->GetGameObject().SetActive(false);
    EXPECT_TRUE(destroyed2);
    LogCapture capture;
    EXPECT_FALSE(other->StartRoutine(Guarded(&destroyed2, &ticks)));
    EXPECT_EQ(capture.Count(LogLevel::Error, "inactive"), 1);
}

Routine AwaitsAStranger(int* reached) {
    co_await std::suspend_always{};
    ++*reached;
}

// Misuse of routines by code: a start on a destroyed component, a wait
// outside the scheduler, an awaitable the scheduler does not know.
TEST_F(RoutineTest, MisusedRoutinesFailHostChecks) {
    bool destroyed = false;
    int ticks = 0;
    auto* doomed = owner->GetGameObject().AddComponent<Host>();
    DestroyImmediate(doomed);  // its memory lasts until the end of the frame
    EXPECT_HOST_CHECK_FAILS(doomed->StartRoutine(Guarded(&destroyed, &ticks)),
                            "a routine cannot start on a destroyed object");
    // The body starts suspended, so a refused start leaves even the first tick undone.
    EXPECT_EQ(ticks, 0);

    // Resumed by hand, not by the scheduler: the wait has nobody to resume it.
    auto handle = Forever(&ticks).Release();
    EXPECT_HOST_CHECK_FAILS(handle.resume(), "a routine waited outside the routine scheduler");
    // Release gave the coroutine up to the test, which therefore has to free it.
    handle.destroy();

    int reached = 0;
    EXPECT_HOST_CHECK_FAILS(owner->StartRoutine(AwaitsAStranger(&reached)), "unknown awaitable");
    Frame(2);
    EXPECT_EQ(reached, 0) << "the routine is stopped, never resumed";
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

Routine Child(std::vector<std::string>* log, bool suspend) {
    log->push_back("child in");
    if (suspend)
        co_await next_frame();
    log->push_back("child out");
}

Routine Parent(std::vector<std::string>* log, bool suspend) {
    log->push_back("parent in");
    co_await Child(log, suspend);
    log->push_back("parent after child");
    co_await next_frame();
    log->push_back("parent out");
}

TEST_F(RoutineTest, AwaitedChildRoutinesRunToTheirEndFirst) {
    owner->StartRoutine(Parent(&log, false));
    EXPECT_EQ(log, (std::vector<std::string>{"parent in", "child in", "child out",
                                             "parent after child"}));
    log.clear();
    owner->StartRoutine(Parent(&log, true));
    EXPECT_EQ(log, (std::vector<std::string>{"parent in", "child in"}));
    // The first parent is still waiting from before the log was cleared, and as the earlier start
    // it resumes first with "parent out". Then the second one's child ends, and its parent carries
    // on in the same frame rather than the next.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"parent in", "child in", "parent out", "child out",
                                             "parent after child"}));
}

// Each level awaits one child, so Deep(50) chains 51 coroutines and counts a single leaf. None
// waits for a frame, so the whole chain ends inside StartRoutine.
Routine Deep(int depth, int* leaves) {
    if (depth == 0) {
        ++*leaves;
        co_return;
    }
    co_await Deep(depth - 1, leaves);
}

TEST_F(RoutineTest, LongChainsOfInlineChildrenDoNotGrowTheStack) {
    int leaves = 0;
    for (int i = 0; i < 2000; ++i)
        owner->StartRoutine(Deep(50, &leaves));
    EXPECT_EQ(leaves, 2000);
}

Routine KillsOwner(Host* self, int* after) {
    co_await next_frame();
    DestroyImmediate(self);
    ++*after;  // runs to the next suspension, then never again
    co_await next_frame();
    ++*after;
}

// Takes a pointer to the handle because the handle exists only once StartRoutine has returned. The
// first wait is needed for that: without it, *me would be read before the caller had assigned it.
Routine StopsItself(Host* self, RoutineHandle* me, int* after) {
    co_await next_frame();
    self->StopRoutine(*me);
    ++*after;
    co_await next_frame();
    ++*after;
}

TEST_F(RoutineTest, ARoutineMayStopItselfOrDestroyItsOwner) {
    int afterKill = 0, afterStop = 0;
    owner->StartRoutine(KillsOwner(owner, &afterKill));
    auto* other = GameObject::Create("Other")->AddComponent<Host>();
    RoutineHandle me;
    me = other->StartRoutine(StopsItself(other, &me, &afterStop));
    Frame(3);
    EXPECT_EQ(afterKill, 1);
    EXPECT_EQ(afterStop, 1);
    EXPECT_EQ(engine.RunningRoutineCount(), 0);
}

// The inner routine reaches its wait before this one does, though this one was started first,
// which lets the test tell start order from wait order.
Routine StartsAnother(Host* self, std::vector<std::string>* log) {
    self->StartRoutine(Steps(log, "inner"));
    log->push_back("outer");
    co_await next_frame();
    log->push_back("outer done");
}

TEST_F(RoutineTest, RoutinesStartedDuringTheRoutinePhaseWaitForTheNextFrame) {
    // The lambda captures nothing and gets its pointers as parameters, which are copied into the
    // coroutine frame. Captures would sit in the temporary lambda object, gone by the time the
    // routine resumes.
    owner->StartRoutine([](Host* self, std::vector<std::string>* log) -> Routine {
        co_await next_frame();
        self->StartRoutine(StartsAnother(self, log));
    }(owner, &log));
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"inner0", "outer"}));
    Frame();
    // The outer routine was started first, so it resumes first.
    EXPECT_EQ(log, (std::vector<std::string>{"inner0", "outer", "outer done", "inner1"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    int counter = 0;
    bool done = false;
    owner->StartRoutine([](int* c, bool* d) -> Routine {
        co_await wait_until([c] { return *c >= 3; });
        *d = true;
    }(&counter, &done));
    // The condition is tested with counter at 1, 2 and 3; the third frame both finds it true and
    // runs the rest of the routine.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(done);
        ++counter;
        Frame();
    }
    EXPECT_TRUE(done);
}

}  // namespace

/*
 * Links C++ coroutines to the engine's routine scheduler. Each timed or conditional awaiter fills
 * in a RoutineWait and hands it to detail::SuspendCurrent, which stores it in the state of the
 * routine running now. A child that finishes after a wait passes control straight to its parent
 * through `continuation`.
 */
#include "host/core/Routine.h"

#include "host/core/Check.h"
#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/core/RoutineState.h"

namespace host {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // A child that really suspended returns to its parent; one that finished
    // inline returns to the parent's await_suspend, which is still on the stack.
    if (auto parent = h.promise().continuation)
        return parent;
    // Without a parent to continue, control goes back to whoever called resume.
    return std::noop_coroutine();
}

// The exception ends here and the coroutine goes on to its final suspend, so a waiting parent
// resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
    Log::Error("a routine ended with an exception; it is stopped");
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle)
            m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle)
        m_handle.destroy();
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) {
    // Run the child inline; only a child that suspends makes the parent wait.
    child.resume();
    if (child.done())
        return false;
    // Set only after the child has suspended; an inline finish must find it empty.
    child.promise().continuation = parent;
    return true;
}

namespace detail {
void SuspendCurrent(RoutineWait wait, std::coroutine_handle<> leaf) {
    Engine* engine = Engine::Current();
    RoutineState* state = engine ? engine->CurrentRoutine() : nullptr;
    HOST_CHECK(state, "a routine waited outside the routine scheduler; it will not resume");
    state->wait = std::move(wait);
    // The innermost suspended coroutine, which may be a child of the started routine.
    state->leaf = leaf;
}
}  // namespace detail

void NextFrameAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Frame;
    w.frame = Time::FrameCount();
    detail::SuspendCurrent(std::move(w), h);
}

void WaitSecondsAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineWait w;
    w.frame = Time::FrameCount();
    if (seconds <= 0) {
        w.kind = RoutineWait::Kind::Frame;
    } else if (real) {
        w.kind = RoutineWait::Kind::RealTime;
        // Stored as an absolute time: waiting 0.5 at time 2.0 gives 2.5.
        w.until = Time::RealTime() + seconds;
    } else {
        w.kind = RoutineWait::Kind::GameTime;
        w.until = Time::GameTime() + seconds;
    }
    detail::SuspendCurrent(std::move(w), h);
}

void WaitUntilAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.frame = Time::FrameCount();
    // Moved out, since this awaiter does not use the condition again after suspending.
    w.condition = std::move(condition);
    detail::SuspendCurrent(std::move(w), h);
}

}  // namespace host

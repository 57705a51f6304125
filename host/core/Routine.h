#pragma once
// Routines: deferred work written as C++20 coroutines and owned by the
// component that started them.
//
//   host::Routine Blink(host::Ref<Lamp> lamp) {
//       co_await host::wait_seconds(0.5f);   // game time
//       ...
//       co_await host::next_frame();
//       co_await OtherRoutine();              // runs the child to its end
//   }
//   m_blink = StartRoutine(Blink(this));
//
// Rules, all deterministic:
// - StartRoutine runs the routine at once, up to its first wait.
// - Routines are resumed once per frame, after the frame step and before the
//   late frame step, in the order they were started.
// - next_frame() resumes in the next frame's routine phase, never the same one.
// - wait_seconds(s) resumes in the first routine phase whose game time is at
//   least the time of the wait plus s, with a tolerance of 1e-5 s so that
//   30 frames of 1/60 s count as half a second. A wait of zero or less
//   behaves like next_frame(). wait_real_seconds(s) is the same on real time.
// - Stopping a routine, deactivating its owner's object, or destroying its
//   owner destroys the coroutine frame (and the frames of awaited children).
//   A routine may stop itself, other routines, or destroy its owner: the
//   frame is destroyed when it next suspends, and it never runs again.
// - Coroutine arguments are taken by value; a lambda's captures live in the
//   lambda object, which must outlive the routine it starts.
// - Only the routine waits and child routines may be awaited, and only in a
//   started routine: anything else fails a host check and the routine stops.

#include <coroutine>
#include <cstdint>
#include <functional>

namespace host {

class Component;
struct RoutineState;

// The coroutine type of routines. Move-only; owns its frame until started.
class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // parent awaiting this routine, if any
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(m_handle); }
    // Hands the frame over (to the scheduler).
    std::coroutine_handle<promise_type> Release() {
        auto h = m_handle;
        m_handle = {};
        return h;
    }

    // Awaiting a routine runs it as a child: inline up to its first wait, then
    // the parent resumes when the child has finished.
    struct ChildAwaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(std::coroutine_handle<> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() & { return {m_handle}; }
    ChildAwaiter operator co_await() && { return {m_handle}; }

private:
    std::coroutine_handle<promise_type> m_handle;
};

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Condition } kind = Kind::None;
    int64_t frame = 0;                // Frame: resume when the frame count is above this
    double until = 0;                 // GameTime / RealTime: resume at or after this time
    std::function<bool()> condition;  // Condition: resume in the first phase where true
};

namespace detail {
// Records the wait of the routine running now; the scheduler resumes `leaf`.
void SuspendCurrent(RoutineWait wait, std::coroutine_handle<> leaf);
}  // namespace detail

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
struct WaitSecondsAwaiter {
    double seconds;
    bool real;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

inline NextFrameAwaiter next_frame() {
    return {};
}
inline WaitSecondsAwaiter wait_seconds(float seconds) {
    return {seconds, false};
}
inline WaitSecondsAwaiter wait_real_seconds(float seconds) {
    return {seconds, true};
}
// Resumes in the first routine phase (from the next frame on) where it holds;
// returns at once if it already holds.
inline WaitUntilAwaiter wait_until(std::function<bool()> condition) {
    return {std::move(condition)};
}

}  // namespace host

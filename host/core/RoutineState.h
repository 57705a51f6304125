#pragma once
// The scheduler's record of one started routine (engine-internal).

#include <coroutine>
#include <cstdint>
#include <memory>

#include "host/core/Object.h"
#include "host/core/Routine.h"

namespace host {

struct RoutineState {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<Routine::promise_type> root;
    std::coroutine_handle<> leaf;  // the innermost suspended frame to resume
    RoutineWait wait;
    bool finished = false;  // ran to its end, or was stopped
    bool running = false;   // executing now (possibly nested)
};

}  // namespace host

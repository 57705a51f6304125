#pragma once
// Runs frame-driven routines for plain objects that cannot run them
// themselves (the audio manager's fades, for one). Lives for the whole run.

#include "game/framework/boot/MonoSingleton.h"
#include "host/core/Routine.h"

namespace OBCore {

class CoroutineHelper : public MonoSingleton<CoroutineHelper> {
public:
    // Starts a routine owned by the helper.
    host::RoutineHandle Run(host::Routine routine) { return StartRoutine(std::move(routine)); }
    // Stops a routine started with Run; a stale handle is ignored.
    void Stop(host::RoutineHandle handle) { StopRoutine(handle); }
};

}  // namespace OBCore

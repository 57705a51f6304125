#pragma once
// Bookkeeping shared by every MonoSingleton class: the quit flag that all of
// them raise when the app quits, and the reset that starts a new run of the
// game in the same process (each test, each session).

#include <functional>
#include <string>
#include <typeinfo>

namespace OBCore {

// Set when the app quits, so late Instance calls during shutdown create nothing.
struct ApplicationQuitting {
    bool quitting = false;
};

namespace SingletonRegistry {
// Registers the reset of one singleton class (called once per class).
void AddClass(ApplicationQuitting* quitFlag, std::function<void()> reset);
// Raises the quit flag of every singleton class used so far.
void MarkAllQuitting();
// Forgets every instance and Init mark: the next run starts as a new process would.
void ResetForNewRun();
// The class's full name as the scene object of a temporary instance is named:
// namespaces joined with '.', e.g. "OBGameplay.ScenarioManager".
std::string FullName(const std::type_info& type);
}  // namespace SingletonRegistry

}  // namespace OBCore

#pragma once
// Our local stand-in for the social network's SDK, to which the app reports
// its activations. It talks to no server: it records the calls so that tools
// and tests can see what the app reported. State is process-wide, like the
// SDK it stands for.

#include <functional>

namespace OBGameplay {

class SocialSdk {
public:
    // Starts the initialisation; `onInitComplete` runs when it has finished,
    // whether it succeeded or not (at once here: there is nothing to reach).
    static void Init(std::function<void()> onInitComplete);
    static bool IsInitialized();
    // Reports that the app was activated (opened or brought back).
    static void ActivateApp();

    // Recorded calls, for tools and tests.
    static int InitCalls();
    static int ActivateAppCalls();
    // Makes later initialisations fail, as without a configured app id.
    static void SetInitialisationFails(bool fails);
    // Forgets everything: not initialised, nothing recorded, initialisation succeeds.
    static void Reset();
};

}  // namespace OBGameplay

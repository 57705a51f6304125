#pragma once
// Our local stand-in for the gameplay-statistics SDK. It sends nothing anywhere;
// it records that the app initialised it (the real service reads its keys
// from its own configuration asset, which this game does not ship).

namespace OBGameplay {

class GameplayStatsSdk {
public:
    static void Initialize();
    static bool IsInitialized();

    // Recorded calls, for tools and tests.
    static int InitializeCalls();
    // Forgets everything.
    static void Reset();
};

}  // namespace OBGameplay

/*
 * Records initialisation as a process-wide call count, so repeated calls add up and IsInitialized
 * holds from the first until Reset.
 */
#include "game/framework/analytics/GameplayStatsSdk.h"

namespace OBGameplay {

namespace {
int g_initializeCalls = 0;
}

void GameplayStatsSdk::Initialize() {
    ++g_initializeCalls;
}
bool GameplayStatsSdk::IsInitialized() {
    return g_initializeCalls > 0;
}
int GameplayStatsSdk::InitializeCalls() {
    return g_initializeCalls;
}
void GameplayStatsSdk::Reset() {
    g_initializeCalls = 0;
}

}  // namespace OBGameplay

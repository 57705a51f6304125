/*
 * Counts initialisation calls in one process-wide counter and does nothing more; any count above
 * zero reads as initialised until Reset.
 */
#include "game/framework/analytics/GameAnalyticsSdk.h"

namespace OBGameplay {

namespace {
int g_initializeCalls = 0;
}

void GameAnalyticsSdk::Initialize() {
    ++g_initializeCalls;
}
bool GameAnalyticsSdk::IsInitialized() {
    return g_initializeCalls > 0;
}
int GameAnalyticsSdk::InitializeCalls() {
    return g_initializeCalls;
}
void GameAnalyticsSdk::Reset() {
    g_initializeCalls = 0;
}

}  // namespace OBGameplay

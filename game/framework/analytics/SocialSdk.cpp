/*
 * Keeps the SDK's whole state in one process-wide struct; Init counts the call, settles the flag
 * and runs the callback before it returns.
 */
#include "game/framework/analytics/SocialSdk.h"

namespace OBGameplay {

namespace {
struct SocialSdkState {
    bool initialised = false;
    bool initialisationFails = false;
    int initCalls = 0;
    int activateAppCalls = 0;
};
SocialSdkState g_state;
}  // namespace

void SocialSdk::Init(std::function<void()> onInitComplete) {
    ++g_state.initCalls;
    // A failing call leaves the flag alone, so an earlier success still reads as initialised.
    if (!g_state.initialisationFails)
        g_state.initialised = true;
    // Runs after the flag is settled, because the callback may ask IsInitialized, as the one in
    // Analytics does.
    if (onInitComplete)
        onInitComplete();
}

bool SocialSdk::IsInitialized() {
    return g_state.initialised;
}

void SocialSdk::ActivateApp() {
    ++g_state.activateAppCalls;
}

int SocialSdk::InitCalls() {
    return g_state.initCalls;
}
int SocialSdk::ActivateAppCalls() {
    return g_state.activateAppCalls;
}
void SocialSdk::SetInitialisationFails(bool fails) {
    g_state.initialisationFails = fails;
}
void SocialSdk::Reset() {
    g_state = {};
}

}  // namespace OBGameplay

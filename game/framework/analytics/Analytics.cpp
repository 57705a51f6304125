#include "game/framework/analytics/Analytics.h"

#include "game/framework/analytics/GameplayStatsSdk.h"
#include "game/framework/analytics/SocialSdk.h"
#include "host/core/Time.h"

namespace OBGameplay {

void Analytics::OnCreate() {
    host::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    // The callback touches no member: the SDK may complete after this component is gone.
    SocialSdk::Init(&Analytics::InitCallback);
}

void Analytics::InitCallback() {
    if (SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
}

void Analytics::OnStart() {
    GameplayStatsSdk::Initialize();
}

void Analytics::OnAppPause(bool paused) {
    if (!paused && SocialSdk::IsInitialized())
        SocialSdk::ActivateApp();
}

}  // namespace OBGameplay

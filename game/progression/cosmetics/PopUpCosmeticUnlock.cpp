#include "game/progression/cosmetics/PopUpCosmeticUnlock.h"

#include "game/core-gameplay/ObjectPath.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void PopUpCosmeticUnlock::Reflect(host::TypeBuilder<PopUpCosmeticUnlock>& type) {
    type.Field("m_displayImage", &PopUpCosmeticUnlock::m_displayImage)
        .Field("m_displayName", &PopUpCosmeticUnlock::m_displayName)
        .Method("OnCloseButtonPressed", &PopUpCosmeticUnlock::OnCloseButtonPressed);
}

void PopUpCosmeticUnlock::Config(host::AssetRef<CosmeticData> unlockData,
                                 std::function<void()> closeCallback, bool autoClose,
                                 bool awardOnClose) {
    m_unlockData = std::move(unlockData);
    m_closeCallback = std::move(closeCallback);
    m_autoAwardUnlock = awardOnClose;
    if (host::Image* image = m_displayImage.Get()) {
        image->SetSprite(m_unlockData ? m_unlockData->displayImage : nullptr);
    } else {
        host::Log::Error("PopUpCosmeticUnlock of " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_displayImage\" has no image; the picture is not shown",
                         this);
    }
    if (host::Text* name = m_displayName.Get())
        name->SetText(m_unlockData ? m_unlockData->localKey : std::string());
    if (autoClose)
        m_delayedClose = StartRoutine(DelayedClose());
}

host::Routine PopUpCosmeticUnlock::DelayedClose() {
    co_await host::wait_seconds(CLOSED_DELAY);
    m_delayedClose = {};
    Award();
    if (m_closeCallback)
        m_closeCallback();
    Close();
}

void PopUpCosmeticUnlock::OnCloseButtonPressed() {
    if (IsClosing())
        return;
    // The button closes now: the pending close must not award again or run
    // the close callback later while the outro plays.
    if (m_delayedClose) {
        StopRoutine(m_delayedClose);
        m_delayedClose = {};
    }
    Award();
    Close();
}

void PopUpCosmeticUnlock::Award() {
    if (!m_autoAwardUnlock || !m_unlockData)
        return;
    CosmeticManager* manager = CosmeticManager::ExistingInstance();
    if (!manager) {
        host::Log::Error("PopUpCosmeticUnlock: no CosmeticManager is placed; \"" +
                             m_unlockData->clientID + "\" is not awarded",
                         this);
        return;
    }
    manager->UnlockItemWithClientID(m_unlockData->clientID, true);
}

}  // namespace OBGameplay

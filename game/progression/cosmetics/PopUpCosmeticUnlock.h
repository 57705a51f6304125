#pragma once
// A popup that presents one cosmetic item (picture and name) and can award
// it: closing it, by its button or by itself after CLOSED_DELAY seconds,
// unlocks and wears the item when it was configured to. The back key does
// not close it. Shown with PopUpBase::ShowPopup at PREFAB_NAME, then Config.

#include <functional>

#include "game/framework/ui/PopUpBase.h"
#include "game/progression/cosmetics/CosmeticData.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class PopUpCosmeticUnlock : public OBCore::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpCosmeticUnlock";
    static constexpr float CLOSED_DELAY = 2;

    static void Reflect(host::TypeBuilder<PopUpCosmeticUnlock>& type);

    // Shows `unlockData`; with `autoClose` it closes by itself after
    // CLOSED_DELAY seconds of game time (then `closeCallback` runs);
    // `awardOnClose` makes either close unlock and wear the item.
    void Config(host::AssetRef<CosmeticData> unlockData, std::function<void()> closeCallback,
                bool autoClose, bool awardOnClose);
    // Awards, then closes; the close callback is not called on this path.
    void OnCloseButtonPressed();
    bool AllowHardBackButtonPress() override { return false; }

    const host::AssetRef<CosmeticData>& UnlockData() const { return m_unlockData; }

private:
    host::Routine DelayedClose();
    void Award();

    host::Ref<host::Image> m_displayImage;
    host::Ref<host::Text> m_displayName;
    std::function<void()> m_closeCallback;
    bool m_autoAwardUnlock = false;
    host::AssetRef<CosmeticData> m_unlockData;
    host::RoutineHandle m_delayedClose;
};

}  // namespace OBGameplay

#pragma once
// One key icon of the prize-box screen and its animations: awarded (with the
// key sound once it ends), locked and unlocked. The icon's own animator
// holds the states named below.

#include <functional>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {
class UIAnimator;
}

namespace OBGameplay {

class PrizeBoxKeyCell : public OBCore::BaseBehaviour {
public:
    static constexpr const char* ANIM_PRIZECHEST_KEYIDLE = "PrizeChest-KeyIdle";
    static constexpr const char* ANIM_PRIZECHEST_KEYAWARDED = "PrizeChest-KeyAwarded";
    static constexpr const char* ANIM_PRIZECHEST_KEYLOCKED = "PrizeChest-KeyLocked";
    static constexpr const char* ANIM_PRIZECHEST_KEYUNLOCKED = "PrizeChest-KeyUnlocked";

    static void Reflect(host::TypeBuilder<PrizeBoxKeyCell>& type);

    // Hides or shows the key's own object.
    void UseKey();
    void ShowKey();
    // Plays the awarded state; when it ends, the key sound plays once and
    // `callBack` runs. When the state cannot play (no animator, the icon
    // hidden), the sound and the callback follow at once.
    void PlayRewardedAnim(std::function<void()> callBack);
    void PlayLockedAnim();
    void PlayUnlockedAnim();
    // The icon's animator (scenes built in code).
    void SetAnimator(OBCore::UIAnimator* anim);

private:
    void OnRewardedAnimFinished(const std::function<void()>& callBack);

    host::Ref<OBCore::UIAnimator> m_anim;
};

}  // namespace OBGameplay

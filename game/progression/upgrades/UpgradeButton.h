#pragma once
// One upgrade on screen: its name, level, cost and value, an optional hint
// arrow, and a button that buys the next level with the bank's coins. The
// button is interactable while the next level is affordable and shows
// "Max" at a visible cap. Placed by authors; reads UpgradeManager and the bank.

#include <cstdint>
#include <string>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class Button;
class GameObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {
class UIAnimator;
}

namespace OBGameplay {

class UpgradeButton : public OBCore::BaseBehaviour {
public:
    enum class CostType { MONEY = 0 };

    static constexpr const char* ANIM_DEFAULT = "Default";
    static constexpr const char* ANIM_VIDEOREWARD = "VideoReward";
    static constexpr const char* ANIM_DISABLED = "Disabled";
    static constexpr const char* ANIM_MAX = "Max";
    static constexpr const char* ANIM_PRESS = "Press";
    static constexpr float VFX_PRESS_SPAWN_TIME = 1.0f;

    static void Reflect(host::TypeBuilder<UpgradeButton>& type);

    // Buys the next level (bound to the button).
    void OnPressed();
    // Shows the current state again.
    void OnReEnable();
    // "Press", then the state the button is in (max or default), when there
    // is an animator.
    void PlayPressAnim();

    int64_t UpgradeCost() const { return m_upgradeCost; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Refresh();
    void ShowMaxState();
    void ShowDefaultState();
    void Play(const char* state);
    int64_t Balance() const;
    // False, logged once per button, while m_type names no registered upgrade.
    bool Known();
    host::Routine DestroyAfter(host::Ref<host::GameObject> object, float seconds);

    std::string m_type;
    host::Ref<host::Text> m_name;
    host::Ref<host::Text> m_cost;
    host::Ref<host::Text> m_level;
    host::Ref<host::Text> m_value;
    std::string m_levelString = "Level {0}";
    std::string m_costValueFormat;
    host::Ref<host::Button> m_button;
    host::Ref<OBCore::UIAnimator> m_uiAnimator;
    host::Ref<host::GameObject> m_FTUEUpgradeArrow;
    host::Ref<host::GameObject> m_onPressVFX;
    int64_t m_upgradeCost = 0;
    CostType m_costType = CostType::MONEY;

    host::Subscription m_moneySubscription;  // reset in OnDestroy
    bool m_reportedUnknown = false;
};

}  // namespace OBGameplay

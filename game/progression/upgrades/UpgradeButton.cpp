/*
 * Keeps one upgrade's texts, hint arrow and button state in step with the manager's level data and
 * the bank's balance. Refresh is the centre: it runs at start, on each balance change, on
 * re-enabling and after a purchase, and caches the cost that the animation choice later reads. A
 * press hands the buying to UpgradeManager and then only plays sound and effects and redraws.
 * Known guards the paths that read upgrade data, so a wrong type name turns the button off instead
 * of failing.
 */
#include "game/progression/upgrades/UpgradeButton.h"

#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"
#include "game/framework/ui/UIAnimator.h"
#include "game/progression/SimpleBank.h"
#include "game/progression/upgrades/UpgradeManager.h"
#include "game/progression/upgrades/UpgradeText.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"

namespace OBGameplay {

// The strings are the names by which authored data and button bindings reach these members, so
// renaming one here cuts off data that uses the old name.
void UpgradeButton::Reflect(host::TypeBuilder<UpgradeButton>& type) {
    type.Field("m_type", &UpgradeButton::m_type)
        .Field("m_name", &UpgradeButton::m_name)
        .Field("m_cost", &UpgradeButton::m_cost)
        .Field("m_level", &UpgradeButton::m_level)
        .Field("m_value", &UpgradeButton::m_value)
        .Field("m_levelString", &UpgradeButton::m_levelString)
        .Field("m_costValueFormat", &UpgradeButton::m_costValueFormat)
        .Field("m_button", &UpgradeButton::m_button)
        .Field("m_uiAnimator", &UpgradeButton::m_uiAnimator)
        .Field("m_FTUEUpgradeArrow", &UpgradeButton::m_FTUEUpgradeArrow)
        .Field("m_onPressVFX", &UpgradeButton::m_onPressVFX)
        .Field("m_costType", &UpgradeButton::m_costType)
        .Method("OnPressed", &UpgradeButton::OnPressed)
        .Method("OnReEnable", &UpgradeButton::OnReEnable)
        .Method("PlayPressAnim", &UpgradeButton::PlayPressAnim);
}

void UpgradeButton::OnCreate() {
    // The callback captures this object, so the subscription must not outlive it; OnDestroy ends
    // it.
    m_moneySubscription = SimpleBank::MoneyValueChanged.SubscribeScoped([this](int64_t) {
        if (IsAlive())
            Refresh();
    });
    if (!Known())
        return;
    if (host::Text* name = m_name.Get())
        name->SetText(UpgradeManager::Instance()->GetName(m_type));
}

void UpgradeButton::OnStart() {
    if (Known()) {
        // Counted only when the real cost of the next level is affordable,
        // so the hint arrow waits for starts that really offered a purchase.
        m_upgradeCost = UpgradeManager::Instance()->GetCost(m_type, -1);
        // Counted before the Refresh below, so the start that reaches the hint's threshold already
        // shows the arrow.
        if (Balance() >= m_upgradeCost)
            Obran::IncrementAndSetInt(UpgradeManager::AFFORD_COUNT_KEY, m_type, 1);
    }
    Refresh();
}

void UpgradeButton::OnDestroy() {
    m_moneySubscription.Reset();
    BaseBehaviour::OnDestroy();
}

// Asks the manager anew on each call, so an upgrade registered late is picked up by the next
// Refresh. A missing manager also counts as unknown, which is why callers may use
// UpgradeManager::Instance() unchecked after a true result. A false result also locks the button.
bool UpgradeButton::Known() {
    UpgradeManager* manager = UpgradeManager::Instance();
    if (manager && manager->IsRegistered(m_type))
        return true;
    if (!m_reportedUnknown) {
        m_reportedUnknown = true;
        host::Log::Error("UpgradeButton on \"" + GetGameObject().GetName() + "\": m_type \"" +
                         m_type + "\" names no registered upgrade; the button stays off");
    }
    if (host::Button* button = m_button.Get())
        button->SetInteractable(false);
    return false;
}

int64_t UpgradeButton::Balance() const {
    const SimpleBank* bank = SimpleBank::Instance();
    // Without a bank the balance reads as 0, so a cost above 0 is unaffordable.
    return bank ? bank->Money() : 0;
}

void UpgradeButton::Refresh() {
    if (!Known())
        return;
    const UpgradeManager& manager = *UpgradeManager::Instance();
    // A level of -1 makes the manager use the current level, here and in the calls below.
    m_upgradeCost = manager.GetCost(m_type, -1);
    if (host::Text* cost = m_cost.Get()) {
        cost->SetText(manager.GetCostFormatted(
            m_type, -1, m_costValueFormat.empty() ? "#,##0" : m_costValueFormat));
    }
    if (host::Text* value = m_value.Get())
        value->SetText(manager.GetValueFormatted(m_type, -1));
    // Levels are stored from 0 but shown from 1: a new upgrade at level 0 reads "Level 1".
    if (host::Text* level = m_level.Get())
        level->SetText(
            FormatComposite(m_levelString, std::to_string(manager.GetLevel(m_type) + 1)));

    const bool atCap = manager.IsAtLevelCap(m_type);
    const bool affordable = Balance() >= m_upgradeCost;
    if (host::GameObject* arrow = m_FTUEUpgradeArrow.Get()) {
        // The arrow needs an affordable upgrade below its visible cap, and then either a first
        // purchase still to be made or enough affordable starts. A purchase sets the count back to
        // 0, so with a threshold of 3 the arrow returns on the third affordable start after it. A
        // threshold of -1 leaves only the first-purchase case.
        const int attempts = manager.GetAttemptsWhilstAvailableBeforeUpgradeHint(m_type);
        const bool tried = attempts != -1 &&
                           Obran::GetInt(UpgradeManager::AFFORD_COUNT_KEY, 0, m_type) >= attempts;
        const bool neverBought = !Obran::GetBool(UpgradeManager::PURCHASED_KEY, false, m_type);
        arrow->SetActive(!atCap && affordable && (tried || neverBought));
    }
    // Returns before the affordability step, which would otherwise make a capped button pressable
    // for a player with enough coins.
    if (atCap) {
        ShowMaxState();
        return;
    }
    if (host::Button* button = m_button.Get())
        button->SetInteractable(affordable);
    ShowDefaultState();
}

void UpgradeButton::ShowMaxState() {
    if (host::Button* button = m_button.Get())
        button->SetInteractable(false);
    Play(ANIM_MAX);
}

void UpgradeButton::ShowDefaultState() {
    // Compares with the cost cached by the last Refresh, so m_upgradeCost must be current when
    // this runs.
    Play(Balance() < m_upgradeCost ? ANIM_DISABLED : ANIM_DEFAULT);
}

void UpgradeButton::Play(const char* state) {
    if (OBCore::UIAnimator* animator = m_uiAnimator.Get())
        animator->PlayAnimation(state, nullptr, 0.0f, false, 0.0f);
}

void UpgradeButton::OnPressed() {
    UpgradeManager* manager = Known() ? UpgradeManager::Instance() : nullptr;
    SimpleBank* bank = SimpleBank::Instance();
    // Purchase tests the cap and the balance itself, so a press on an outdated button buys
    // nothing. The button then stays locked until a later Refresh finds the upgrade affordable.
    if (!manager || !bank || !manager->Purchase(m_type, *bank)) {
        if (host::Button* button = m_button.Get())
            button->SetInteractable(false);
        return;
    }
    if (OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio()) {
        if (OBAudio::AudioSoundList* sounds = audio->AudioSoundList())
            Obran::PlayOneShotSFX(sounds->UpgradeButton, 1.0f, 2, 1.0f);
    }
    if (const host::GameObject* vfx = m_onPressVFX.Get()) {
        host::GameObject* copy = host::Instantiate(*vfx, &GetTransform(), false);
        if (copy) {
            // Switched on explicitly, so the effect shows even when its template is kept inactive.
            copy->SetActive(true);
            StartRoutine(DestroyAfter(host::Ref<host::GameObject>(copy), VFX_PRESS_SPAWN_TIME));
        }
    }
    // The level has risen, so cost, value and cap are read again before the animation is chosen.
    Refresh();
    if (m_uiAnimator.Get()) {
        if (manager->IsAtLevelCap(m_type))
            ShowMaxState();
        else
            ShowDefaultState();
    }
}

// The reference is taken by value because the routine outlives the call, and it is resolved only
// after the wait, since the object may be gone by then.
host::Routine UpgradeButton::DestroyAfter(host::Ref<host::GameObject> object, float seconds) {
    co_await host::wait_seconds(seconds);
    if (host::GameObject* go = object.Get())
        host::Destroy(go);
}

void UpgradeButton::OnReEnable() {
    Refresh();
}

void UpgradeButton::PlayPressAnim() {
    OBCore::UIAnimator* animator = m_uiAnimator.Get();
    if (!animator)
        return;
    // The animation may end after the button is destroyed, so the callback holds a reference it
    // can test rather than a bare pointer.
    host::Ref<UpgradeButton> self(this);
    animator->PlayAnimation(
        ANIM_PRESS,
        [self] {
            // Back to the state the button is in: at the cap that is "Max",
            // which the default state would hide behind "Default" or "Disabled".
            UpgradeButton* button = self.Get();
            UpgradeManager* manager = UpgradeManager::Instance();
            if (!button || !manager)
                return;
            // Registration is tested first because IsAtLevelCap logs an error for an unknown name.
            if (manager->IsRegistered(button->m_type) && manager->IsAtLevelCap(button->m_type))
                button->ShowMaxState();
            else
                button->ShowDefaultState();
        },
        0.0f, false, 0.0f);
}

}  // namespace OBGameplay

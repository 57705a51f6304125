#pragma once
// The one place that awards experience: owns the Experience component on its
// own scene object, optionally keeps level and XP in the engine's preferences
// ("current_level", "current_xp") between boots, and announces every award
// and level-up through two static callback lists.

#include <cstdint>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"
#include "host/core/Ref.h"

namespace host {
class Preferences;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Experience;

class ExperienceManager : public OBCore::MonoSingleton<ExperienceManager> {
public:
    static constexpr const char* CURRENT_XP = "current_xp";
    static constexpr const char* CURRENT_LEVEL = "current_level";

    // Receives the normalised XP after every award.
    static inline OBCore::EventList<float> XPChanged;
    // Receives the new level and its reward.
    static inline OBCore::EventList<int, int> LevelUp;

    static void Reflect(host::TypeBuilder<ExperienceManager>& type);

    // The values of the owned Experience (0 without one).
    int32_t Level() const;
    int32_t CurrentXP() const;
    int32_t MaxLevel() const;
    float CurrentXPNormalized() const;
    Experience* GetExperience() const { return m_xp.Get(); }

    // Finds the Experience beside it and, when saving between boots, restores
    // the stored state. A stored level outside the table is clamped (logged).
    void Init() override;
    // Awards `xp`: a level-up is announced (and stored) first, then the new
    // progress (and the XP stored).
    void GiveXP(int32_t xp);

    static void SendXPChangedEvent(float normalizedValue) { XPChanged.Send(normalizedValue); }
    static void SendLevelUpEvent(int newValue, int reward) { LevelUp.Send(newValue, reward); }

private:
    host::Preferences& Prefs() const;

    bool m_saveBetweenBoots = false;
    host::Ref<Experience> m_xp;
};

}  // namespace OBGameplay

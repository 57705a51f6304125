/*
 * Connects XP awards to storage and listeners. Init looks up the Experience component and, when
 * saving is on, feeds it the stored level and XP; GiveXP passes each award to that component, then
 * sends events and writes preferences from its updated state. The getters and GiveXP tolerate a
 * missing component, so Init has to find one before awards count.
 */
#include "game/progression/ExperienceManager.h"

#include <algorithm>
#include <string>

#include "game/progression/Experience.h"
#include "game/progression/PreferencesExtension.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/platform/Preferences.h"

namespace OBGameplay {

void ExperienceManager::Reflect(host::TypeBuilder<ExperienceManager>& type) {
    type.Field("m_saveBetweenBoots", &ExperienceManager::m_saveBetweenBoots);
}

host::Preferences& ExperienceManager::Prefs() const {
    return GetGameObject().GetEngine().Prefs();
}

int32_t ExperienceManager::Level() const {
    return m_xp ? m_xp->Level() : 0;
}
int32_t ExperienceManager::CurrentXP() const {
    return m_xp ? m_xp->CurrentXP() : 0;
}
int32_t ExperienceManager::MaxLevel() const {
    return m_xp ? m_xp->MaxLevel() : 0;
}
float ExperienceManager::CurrentXPNormalized() const {
    return m_xp ? m_xp->CurrentXPNormalized() : 0.0f;
}

void ExperienceManager::Init() {
    m_xp = GetGameObject().GetComponent<Experience>();
    if (!m_xp) {
        host::Log::Error("ExperienceManager on \"" + GetGameObject().GetName() +
                             "\" needs an Experience component on the same object; no XP is kept",
                         this);
        return;
    }
    // With saving off the component is left alone and starts itself in its own OnCreate.
    if (!m_saveBetweenBoots)
        return;
    int32_t level = PreferencesExtension::GetInt(Prefs(), CURRENT_LEVEL, 0);
    const int32_t xp = PreferencesExtension::GetInt(Prefs(), CURRENT_XP, 0);
    const int32_t rows = m_xp->TableRows();
    // Clamping here lets the log name the preference entry, and Experience::Init then receives a
    // valid level and does not log again. With no rows the raw level goes through, and
    // Experience::Init reports the missing table. The stored entry itself is not rewritten.
    if (rows > 0 && (level < 0 || level >= rows)) {
        const int32_t clamped = std::clamp(level, 0, rows - 1);
        host::Log::Error("ExperienceManager: the saved \"" + std::string(CURRENT_LEVEL) + "\" " +
                             std::to_string(level) + " is outside the level table (0 to " +
                             std::to_string(rows - 1) + "); using " + std::to_string(clamped),
                         this);
        level = clamped;
    }
    m_xp->Init(level, xp);
}

void ExperienceManager::GiveXP(int32_t xp) {
    Experience* experience = m_xp.Get();
    if (!experience)
        return;
    // The component has already moved when this returns true, so LevelUp listeners that query the
    // manager see the new level and targets.
    if (experience->GiveXP(xp)) {
        SendLevelUpEvent(experience->Level(), experience->GetReward(experience->Level()));
        if (m_saveBetweenBoots)
            Prefs().SetInt(CURRENT_LEVEL, experience->Level());
    }
    // Sent even when the award changed nothing, for example at the first award without a level
    // table.
    SendXPChangedEvent(experience->CurrentXPNormalized());
    if (m_saveBetweenBoots)
        Prefs().SetInt(CURRENT_XP, experience->CurrentXP());
}

}  // namespace OBGameplay

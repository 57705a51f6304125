#include "game/progression/cosmetics/UnlockManager.h"

#include <algorithm>

#include "game/framework/boot/Umbrella.h"

namespace OBGameplay {

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

void UnlockManager::ConfigureSystem(const std::string& defaultCosmetic) {
    m_defaultCosmetic = defaultCosmetic;
    OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core();
    m_unlockedItems =
        core ? core->GetList<std::string>(UNLOCKED_ITEMS_KEY, {}) : std::vector<std::string>{};
    bool saveNow = false;
    if (m_unlockedItems.empty()) {
        m_unlockedItems = {m_defaultCosmetic};
        m_currentCosmeticItem = m_defaultCosmetic;
        saveNow = true;
    } else {
        m_currentCosmeticItem =
            core ? core->GetString(CURRENT_COSMETIC_KEY, m_defaultCosmetic, {}) : m_defaultCosmetic;
    }
    m_skippedItems =
        core ? core->GetList<std::string>(SKIPPED_ITEMS_KEY, {}) : std::vector<std::string>{};
    m_seenCosmetics =
        core ? core->GetList<std::string>(SEEN_COSMETICS_KEY, {}) : std::vector<std::string>{};
    // Saved once the skipped and seen lists are read, so a fresh start writes
    // what it loaded rather than empty lists over stored ones.
    if (saveNow)
        Save();
}

void UnlockManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    if (clientID.empty() || HasUnlockedItem(clientID))
        return;
    m_unlockedItems.push_back(clientID);
    if (equip)
        Equip(clientID);
    m_seenCosmetics.push_back(clientID);
    CosmeticUnlocked.Send(clientID);
    Save();
}

void UnlockManager::SkipItemWithClientID(const std::string& clientID) {
    if (!clientID.empty() && !HasUnlockedItem(clientID)) {
        m_skippedItems.push_back(clientID);
        m_seenCosmetics.push_back(clientID);
        CosmeticSkipped.Send(clientID);
    }
    Save();
}

void UnlockManager::Equip(const std::string& clientID) {
    if (!HasUnlockedItem(clientID))
        return;
    m_currentCosmeticItem = clientID;
    CosmeticEquipped.Send(clientID);
    Save();
}

void UnlockManager::RemoveUnlock(const std::string& clientID) {
    if (!HasUnlockedItem(clientID))
        return;
    m_unlockedItems.erase(std::find(m_unlockedItems.begin(), m_unlockedItems.end(), clientID));
    Save();
}

void UnlockManager::ClearSkippedItems() {
    m_skippedItems.clear();
    Save();
}

void UnlockManager::RemoveFromSeenCosmetics(const std::string& clientID) {
    const auto it = std::find(m_seenCosmetics.begin(), m_seenCosmetics.end(), clientID);
    if (it != m_seenCosmetics.end())
        m_seenCosmetics.erase(it);
}

bool UnlockManager::HasUnlockedItem(const std::string& clientID) const {
    return !clientID.empty() && Contains(m_unlockedItems, clientID);
}

bool UnlockManager::HasSkippedItem(const std::string& clientID) const {
    return !clientID.empty() && Contains(m_skippedItems, clientID);
}

void UnlockManager::Save() const {
    OBCore::CoreAccess* core = OBCore::Umbrella::Instance().Core();
    if (!core)
        return;
    core->SetList<std::string>(UNLOCKED_ITEMS_KEY, m_unlockedItems, {});
    core->SetString(CURRENT_COSMETIC_KEY, m_currentCosmeticItem, {});
    core->SetList<std::string>(SKIPPED_ITEMS_KEY, m_skippedItems, {});
    core->SetList<std::string>(SEEN_COSMETICS_KEY, m_seenCosmetics, {});
}

}  // namespace OBGameplay

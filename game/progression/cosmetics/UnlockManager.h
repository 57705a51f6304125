#pragma once
// The player's cosmetic unlock state: which items are unlocked (in unlock
// order), skipped and seen, and which one is worn. Owned by CosmeticManager,
// which validates ids against its catalogue first. Every change is written
// through to the save store at once (four keys without sub-key).

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Event.h"

namespace OBGameplay {

class UnlockManager {
public:
    // Save keys of the four lists and strings.
    static constexpr const char* UNLOCKED_ITEMS_KEY = "unlocked_items";
    static constexpr const char* CURRENT_COSMETIC_KEY = "current_cosmetic";
    static constexpr const char* SKIPPED_ITEMS_KEY = "skipped_items";
    static constexpr const char* SEEN_COSMETICS_KEY = "seen_cosmetics";

    // Raised with the client id on equip, unlock and skip (shared by every manager).
    static inline host::Event<const std::string&> CosmeticEquipped;
    static inline host::Event<const std::string&> CosmeticUnlocked;
    static inline host::Event<const std::string&> CosmeticSkipped;

    // Loads the state from the store. With nothing unlocked stored, the
    // default item becomes the only unlocked and the worn one, and that is
    // saved at once.
    void ConfigureSystem(const std::string& defaultCosmetic);

    // Unlocks a new, non-empty id (and wears it when `equip`): it is seen
    // from then on. An empty or already unlocked id changes and writes nothing.
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    // Records a non-empty id that is not unlocked as skipped and seen (again
    // if it was before). Saves in every case.
    void SkipItemWithClientID(const std::string& clientID);
    // Wears an unlocked id; any other id is ignored.
    void Equip(const std::string& clientID);
    // Takes an unlocked id out of the unlocked list; the worn item stays.
    void RemoveUnlock(const std::string& clientID);
    void ClearSkippedItems();
    // Removes the first occurrence from the seen list; does not save.
    void RemoveFromSeenCosmetics(const std::string& clientID);

    // False for an empty id; otherwise exact membership.
    bool HasUnlockedItem(const std::string& clientID) const;
    bool HasSkippedItem(const std::string& clientID) const;
    int32_t NumberOfCosmeticsUnlocked() const { return Size(m_unlockedItems); }
    int32_t NumberOfCosmeticsSkipped() const { return Size(m_skippedItems); }
    int32_t GetSeenCosmeticCount() const { return Size(m_seenCosmetics); }
    const std::string& GetCurrentCosmetic() const { return m_currentCosmeticItem; }
    const std::vector<std::string>& GetUnlockedItems() const { return m_unlockedItems; }
    const std::vector<std::string>& GetSkippedItems() const { return m_skippedItems; }
    const std::vector<std::string>& GetSeenCosmetics() const { return m_seenCosmetics; }
    const std::string& GetDefaultCosmetic() const { return m_defaultCosmetic; }

private:
    static int32_t Size(const std::vector<std::string>& list) {
        return static_cast<int32_t>(list.size());
    }
    // Writes the four keys, in the order unlocked, worn, skipped, seen.
    void Save() const;

    std::string m_defaultCosmetic;
    std::vector<std::string> m_unlockedItems;
    std::vector<std::string> m_skippedItems;
    std::vector<std::string> m_seenCosmetics;
    std::string m_currentCosmeticItem;
};

}  // namespace OBGameplay

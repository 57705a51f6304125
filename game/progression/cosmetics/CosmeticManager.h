#pragma once
// The cosmetic catalogue and the player's place in it: equipping, cycling
// through the unlocked items, lookups by client id, and the rule that brings
// skipped items back once as many items were seen as the catalogue holds.
// Placed by the authors with the catalogue and the default item; the unlock
// state is loaded when the component starts, so nothing may use it earlier.
// Used by the unlock and reward popups.

#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/boot/MonoSingleton.h"
#include "game/progression/cosmetics/CosmeticData.h"
#include "game/progression/cosmetics/UnlockManager.h"
#include "host/data/Asset.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class CosmeticManager : public OBCore::MonoSingleton<CosmeticManager> {
public:
    static void Reflect(host::TypeBuilder<CosmeticManager>& type);

    // Does nothing; the state is loaded at start.
    void Init() override {}

    // Sets the catalogue and the default item (scenes built in code; before start).
    void SetCatalogue(std::vector<host::AssetRef<CosmeticData>> cosmetics,
                      host::AssetRef<CosmeticData> defaultCosmetic);
    const std::vector<host::AssetRef<CosmeticData>>& Catalogue() const { return m_cosmetics; }
    UnlockManager& GetUnlockManager() { return m_cosmeticManager; }
    const UnlockManager& GetUnlockManager() const { return m_cosmeticManager; }

    // Wears an unlocked item; any other id is ignored.
    void EquipCosmetic(const std::string& clientID);
    // Wear the next or previous unlocked item in catalogue order, wrapping round.
    void CycleForwardsThroughCosmetics();
    void CycleBackwardThroughCosmetics();
    // The item cycling forwards would wear (without wearing it).
    host::AssetRef<CosmeticData> GetNextCosmetic() const;
    // The same item as GetNextCosmetic.
    host::AssetRef<CosmeticData> GetNextSkippableCosmetic() const;

    // Unlock or skip an item of the catalogue, then bring skipped items back
    // when the seen list is as long as the catalogue. An id outside the
    // catalogue is logged and changes nothing.
    void UnlockItemWithClientID(const std::string& clientID, bool equip);
    void SkipItemWithClientID(const std::string& clientID);
    bool HasUnlockedCosmetic(const std::string& clientID) const;
    bool HasSkippedCosmetic(const std::string& clientID) const;

    // True exactly when a catalogue item has that (non-empty) id.
    bool IsClientIDValid(const std::string& clientID) const;
    // The first catalogue item with that id, else the default item.
    host::AssetRef<CosmeticData> GetCosmeticFromClientID(const std::string& clientID) const;
    host::AssetRef<CosmeticData> GetEquippedCosmetic() const;
    // Resource path of the worn item's template ("" without one).
    std::string GetEquipped() const;
    const std::string& GetClientIDOfCurrentCosmetic() const;
    int32_t NumberOfUnlocks() const;
    // Catalogue size without the default item, at least 1.
    int32_t NumberOfCosmetics() const;

    // Index of the worn item among the catalogue items (the unlocked ones
    // only when `onlyIncludeUnlocked`), -1 when absent.
    int32_t GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const;
    // Client id of the item at `index` of that list; "" outside it.
    std::string ClientIDFromUnlockedIndex(int32_t index, bool onlyIncludeUnlocked) const;
    // The same over the catalogue items that are unlocked or skipped (all
    // items when `onlyIncludeUnlocked` is false).
    int32_t GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const;
    std::string ClientIDFromUnlockedSkipIndex(int32_t index, bool onlyIncludeUnlocked) const;

    // This catalogue has no fixed unlock order: none, and true.
    host::AssetRef<CosmeticData> GetNextUnlock() const { return nullptr; }
    bool HasUnlockedAllItemsInCosmeticOrder() const { return true; }

protected:
    void OnStart() override;

private:
    // Catalogue items, in order, that pass the filters.
    std::vector<const CosmeticData*> Filtered(bool onlyUnlocked, bool orSkipped) const;
    // The index cycling forwards would pick in the unlocked list, -1 without one.
    int32_t NextUnlockedIndex(const std::vector<const CosmeticData*>& unlocked) const;
    void RunSeenCheck();

    std::vector<host::AssetRef<CosmeticData>> m_cosmetics;
    host::AssetRef<CosmeticData> m_defaultCosmetic;
    UnlockManager m_cosmeticManager;
};

}  // namespace OBGameplay

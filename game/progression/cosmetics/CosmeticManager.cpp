/*
 * Joins the authored catalogue, m_cosmetics, with the player's state, which m_cosmeticManager
 * keeps by client id. OnStart passes the default item's id to that state; after this, unlock, skip
 * and equip calls go through to it. Lookups take the opposite path: an id from the state is
 * resolved to a catalogue item, with the default as fallback. Cycling and index queries work on
 * lists that Filtered builds afresh for each call, so their positions follow catalogue order but
 * are not catalogue indices.
 */
#include "game/progression/cosmetics/CosmeticManager.h"

#include <algorithm>

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void CosmeticManager::Reflect(host::TypeBuilder<CosmeticManager>& type) {
    type.Field("m_cosmetics", &CosmeticManager::m_cosmetics)
        .Field("m_defaultCosmetic", &CosmeticManager::m_defaultCosmetic)
        .Method("CycleForwardsThroughCosmetics", &CosmeticManager::CycleForwardsThroughCosmetics)
        .Method("CycleBackwardThroughCosmetics", &CosmeticManager::CycleBackwardThroughCosmetics)
        .Method("EquipCosmetic", &CosmeticManager::EquipCosmetic);
}

// Replaces the fields and nothing more. The default's id is handed on in OnStart, so the catalogue
// has to be set before that to take part.
void CosmeticManager::SetCatalogue(std::vector<host::AssetRef<CosmeticData>> cosmetics,
                                   host::AssetRef<CosmeticData> defaultCosmetic) {
    m_cosmetics = std::move(cosmetics);
    m_defaultCosmetic = std::move(defaultCosmetic);
}

void CosmeticManager::OnStart() {
    std::string defaultID;
    if (m_defaultCosmetic) {
        defaultID = m_defaultCosmetic->clientID;
    } else {
        // Without a default nobody would own anything; the first item stands in.
        const auto first = std::find_if(m_cosmetics.begin(), m_cosmetics.end(),
                                        [](const auto& item) { return item != nullptr; });
        if (first != m_cosmetics.end()) {
            // Stored in the field as well, because GetCosmeticFromClientID falls back to it later.
            m_defaultCosmetic = *first;
            defaultID = (*first)->clientID;
        }
        host::Log::Error("CosmeticManager of " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_defaultCosmetic\" has no item; " +
                             (defaultID.empty() ? std::string("nothing is owned")
                                                : "the first catalogue item \"" + defaultID +
                                                      "\" is the default"),
                         this);
    }
    // With no item at all there is nothing to own; the stored state is left as it is.
    if (!defaultID.empty())
        m_cosmeticManager.ConfigureSystem(defaultID);
}

void CosmeticManager::EquipCosmetic(const std::string& clientID) {
    m_cosmeticManager.Equip(clientID);
}

// Lists the non-null items in catalogue order. `orSkipped` matters only together with
// `onlyUnlocked`, since otherwise each item is kept anyway. The pointers refer to assets held
// through m_cosmetics, so use the list at once rather than storing it.
std::vector<const CosmeticData*> CosmeticManager::Filtered(bool onlyUnlocked,
                                                           bool orSkipped) const {
    std::vector<const CosmeticData*> list;
    for (const auto& item : m_cosmetics) {
        if (!item)
            continue;
        const bool keep = !onlyUnlocked || m_cosmeticManager.HasUnlockedItem(item->clientID) ||
                          (orSkipped && m_cosmeticManager.HasSkippedItem(item->clientID));
        if (keep)
            list.push_back(item.get());
    }
    return list;
}

namespace {

// Compares addresses, not ids. That works because the equipped item is looked up in the same
// m_cosmetics; a default from outside the catalogue gives -1.
int32_t IndexOf(const std::vector<const CosmeticData*>& list, const CosmeticData* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

}  // namespace

int32_t CosmeticManager::NextUnlockedIndex(const std::vector<const CosmeticData*>& unlocked) const {
    // The count is the filtered list's, not the unlocked ids': stored ids
    // that the catalogue no longer holds must not send the index past its end.
    const int32_t a = static_cast<int32_t>(unlocked.size());
    if (a == 0)
        return -1;
    const int32_t b = IndexOf(unlocked, GetEquippedCosmetic().get());
    // Wraps after the last item: with three unlocked, index 2 gives 3 > 2 and so 0. An equipped
    // item missing from the list has b = -1, which also leads to 0.
    return b + 1 > a - 1 ? 0 : b + 1;
}

void CosmeticManager::CycleForwardsThroughCosmetics() {
    const std::vector<const CosmeticData*> unlocked = Filtered(true, false);
    const int32_t index = NextUnlockedIndex(unlocked);
    if (index >= 0)
        m_cosmeticManager.Equip(unlocked[static_cast<size_t>(index)]->clientID);
}

void CosmeticManager::CycleBackwardThroughCosmetics() {
    const std::vector<const CosmeticData*> unlocked = Filtered(true, false);
    const int32_t a = static_cast<int32_t>(unlocked.size());
    if (a == 0)
        return;
    const int32_t b = IndexOf(unlocked, GetEquippedCosmetic().get());
    // Index 0 wraps to the last item, and so does -1 for an equipped item that is not in the list.
    // With three unlocked, both give 2.
    const int32_t index = b - 1 >= 0 ? b - 1 : a - 1;
    m_cosmeticManager.Equip(unlocked[static_cast<size_t>(index)]->clientID);
}

host::AssetRef<CosmeticData> CosmeticManager::GetNextCosmetic() const {
    const std::vector<const CosmeticData*> unlocked = Filtered(true, false);
    const int32_t index = NextUnlockedIndex(unlocked);
    if (index < 0)
        return GetCosmeticFromClientID({});
    return GetCosmeticFromClientID(unlocked[static_cast<size_t>(index)]->clientID);
}

host::AssetRef<CosmeticData> CosmeticManager::GetNextSkippableCosmetic() const {
    return GetNextCosmetic();
}

void CosmeticManager::UnlockItemWithClientID(const std::string& clientID, bool equip) {
    // Checked first, so an id the catalogue does not hold never reaches the stored state.
    if (!IsClientIDValid(clientID)) {
        host::Log::Error(clientID + "  is not a valid unlock id", this);
        return;
    }
    m_cosmeticManager.UnlockItemWithClientID(clientID, equip);
    // Runs after the state has changed, since this item may be the one that completes the seen
    // count.
    RunSeenCheck();
}

void CosmeticManager::SkipItemWithClientID(const std::string& clientID) {
    if (!IsClientIDValid(clientID)) {
        host::Log::Error(clientID + "  is not a valid client id to skip", this);
        return;
    }
    m_cosmeticManager.SkipItemWithClientID(clientID);
    RunSeenCheck();
}

// Starts a new round for skipped items once the seen count equals the catalogue size. With 5
// entries, nothing happens at 4 seen; at 5, the skipped ones lose their seen mark while the others
// keep it.
void CosmeticManager::RunSeenCheck() {
    const int32_t seen = m_cosmeticManager.GetSeenCosmeticCount();
    // The test for 0 stops an empty catalogue from counting as fully seen.
    if (seen == 0 || seen != static_cast<int32_t>(m_cosmetics.size()))
        return;
    for (const auto& item : m_cosmetics) {
        if (item && m_cosmeticManager.HasSkippedItem(item->clientID))
            m_cosmeticManager.RemoveFromSeenCosmetics(item->clientID);
    }
    // Must follow the loop, which still asks which items were skipped.
    m_cosmeticManager.ClearSkippedItems();
}

bool CosmeticManager::HasUnlockedCosmetic(const std::string& clientID) const {
    return m_cosmeticManager.HasUnlockedItem(clientID);
}

bool CosmeticManager::HasSkippedCosmetic(const std::string& clientID) const {
    return m_cosmeticManager.HasSkippedItem(clientID);
}

bool CosmeticManager::IsClientIDValid(const std::string& clientID) const {
    if (clientID.empty())
        return false;
    return std::any_of(m_cosmetics.begin(), m_cosmetics.end(),
                       [&](const auto& item) { return item && item->clientID == clientID; });
}

// An unknown id is not reported: the caller gets the default, which may itself be null. Use
// IsClientIDValid to tell the cases apart. If two items share an id, the first one wins.
host::AssetRef<CosmeticData> CosmeticManager::GetCosmeticFromClientID(
    const std::string& clientID) const {
    for (const auto& item : m_cosmetics) {
        if (item && item->clientID == clientID)
            return item;
    }
    return m_defaultCosmetic;
}

host::AssetRef<CosmeticData> CosmeticManager::GetEquippedCosmetic() const {
    return GetCosmeticFromClientID(m_cosmeticManager.GetCurrentCosmetic());
}

// Gives the resource path of the worn template, not the client id; empty when neither the stored
// id nor the default yields an item.
std::string CosmeticManager::GetEquipped() const {
    const host::AssetRef<CosmeticData> item = GetEquippedCosmetic();
    return item ? item->gameObject : std::string();
}

// The stored id as it is, without the fallback to the default. It can therefore differ from the id
// of GetEquippedCosmetic when the catalogue no longer holds it.
const std::string& CosmeticManager::GetClientIDOfCurrentCosmetic() const {
    return m_cosmeticManager.GetCurrentCosmetic();
}

int32_t CosmeticManager::NumberOfUnlocks() const {
    return m_cosmeticManager.NumberOfCosmeticsUnlocked();
}

int32_t CosmeticManager::NumberOfCosmetics() const {
    return std::max<int32_t>(static_cast<int32_t>(m_cosmetics.size()) - 1, 1);
}

// Pairs with ClientIDFromUnlockedIndex; pass the same flag to both, or the index refers to another
// list. An unlock can also shift positions: with A and C unlocked C is at 1, and after B between
// them is unlocked, at 2.
int32_t CosmeticManager::GetIndexBasedOnCurrentEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(Filtered(onlyIncludeUnlocked, false), GetEquippedCosmetic().get());
}

std::string CosmeticManager::ClientIDFromUnlockedIndex(int32_t index,
                                                       bool onlyIncludeUnlocked) const {
    const std::vector<const CosmeticData*> list = Filtered(onlyIncludeUnlocked, false);
    // Also catches the -1 that the index lookup returns for an item not in the list.
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return {};
    return list[static_cast<size_t>(index)]->clientID;
}

// The same pairing for lists that keep skipped items too; its indices belong with
// ClientIDFromUnlockedSkipIndex.
int32_t CosmeticManager::GetIndexBasedOnSkippableEquipped(bool onlyIncludeUnlocked) const {
    return IndexOf(Filtered(onlyIncludeUnlocked, true), GetEquippedCosmetic().get());
}

std::string CosmeticManager::ClientIDFromUnlockedSkipIndex(int32_t index,
                                                           bool onlyIncludeUnlocked) const {
    const std::vector<const CosmeticData*> list = Filtered(onlyIncludeUnlocked, true);
    if (index < 0 || index >= static_cast<int32_t>(list.size()))
        return {};
    return list[static_cast<size_t>(index)]->clientID;
}

}  // namespace OBGameplay

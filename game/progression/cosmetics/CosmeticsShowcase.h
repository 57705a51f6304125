#pragma once
// The author's script of the cosmetics showcase scene: a catalogue of hats
// shown as cells, a selected item, and buttons that unlock it (through the
// unlock popup), skip it, wear it, cycle through the unlocked hats, fill its
// reward track and open the reward popup, and award the keys of a prize-box
// row. The animals on stage wear the worn hat. What each press did goes to
// the status line and to the log, where a viewer or a test can follow it.

#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class CosmeticData;
class CosmeticManager;
class PrizeBoxKeyCell;

class CosmeticsShowcase : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<CosmeticsShowcase>& type);

    void SelectNext();
    void SelectPrevious();
    // Opens the unlock popup for the selected item; it awards the item when it closes.
    void UnlockSelected();
    void SkipSelected();
    void EquipSelected();
    void CycleForwards();
    void CycleBackward();
    // Raises the selected item's reward track by `percent` (to at most 100).
    void AddProgress(int32_t percent);
    // Asks the reward track (switched off: no popup), then opens the reward
    // popup itself for the selected item, as an opener of the popup would.
    void OpenReward();
    // Awards the next locked key of the prize-box row.
    void AwardKey();

    int32_t Selected() const { return m_selected; }
    int32_t KeysAwarded() const { return m_keysAwarded; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    const CosmeticData* SelectedItem() const;
    void Refresh();
    void WearHats();
    void ShowCells();
    void SetStatus(const std::string& text);

    std::vector<host::Ref<host::Image>> m_cellIcons;
    std::vector<host::Ref<host::Text>> m_cellNames;
    std::vector<host::Ref<host::Text>> m_cellStates;
    std::vector<host::Ref<host::Image>> m_cellFrames;
    std::vector<host::Ref<host::GameObject>> m_hatAnchors;
    std::vector<host::Ref<PrizeBoxKeyCell>> m_keyCells;
    host::Ref<host::Text> m_status;
    host::Ref<host::Text> m_wornText;
    int32_t m_rewardLevel = 0;

    host::SubscriptionList m_subscriptions;  // cleared in OnDestroy
    std::vector<host::Ref<host::GameObject>> m_hats;
    std::string m_shownHat = "\n";  // no id: the first refresh always dresses the animals
    int32_t m_selected = 0;
    int32_t m_keysAwarded = 0;
};

}  // namespace OBGameplay

#include "game/progression/cosmetics/CosmeticsShowcase.h"

#include <algorithm>

#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/cosmetics/PopUpCosmeticUnlock.h"
#include "game/progression/rewards/PopUpProgressReward.h"
#include "game/progression/rewards/PrizeBoxKeyCell.h"
#include "game/progression/rewards/ProgressRewardItem.h"
#include "game/progression/rewards/ProgressRewardManager.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace OBGameplay {

namespace {

constexpr const char* kLogPrefix = "cosmetics showcase: ";
const host::Color kSelectedFrame{1.0f, 0.82f, 0.2f, 1.0f};
const host::Color kOtherFrame{0.16f, 0.19f, 0.38f, 1.0f};

template <class T>
T* At(const std::vector<host::Ref<T>>& list, size_t index) {
    return index < list.size() ? list[index].Get() : nullptr;
}

}  // namespace

void CosmeticsShowcase::Reflect(host::TypeBuilder<CosmeticsShowcase>& type) {
    type.Field("m_cellIcons", &CosmeticsShowcase::m_cellIcons)
        .Field("m_cellNames", &CosmeticsShowcase::m_cellNames)
        .Field("m_cellStates", &CosmeticsShowcase::m_cellStates)
        .Field("m_cellFrames", &CosmeticsShowcase::m_cellFrames)
        .Field("m_hatAnchors", &CosmeticsShowcase::m_hatAnchors)
        .Field("m_keyCells", &CosmeticsShowcase::m_keyCells)
        .Field("m_status", &CosmeticsShowcase::m_status)
        .Field("m_wornText", &CosmeticsShowcase::m_wornText)
        .Field("m_rewardLevel", &CosmeticsShowcase::m_rewardLevel)
        .Method("SelectNext", &CosmeticsShowcase::SelectNext)
        .Method("SelectPrevious", &CosmeticsShowcase::SelectPrevious)
        .Method("UnlockSelected", &CosmeticsShowcase::UnlockSelected)
        .Method("SkipSelected", &CosmeticsShowcase::SkipSelected)
        .Method("EquipSelected", &CosmeticsShowcase::EquipSelected)
        .Method("CycleForwards", &CosmeticsShowcase::CycleForwards)
        .Method("CycleBackward", &CosmeticsShowcase::CycleBackward)
        .Method("AddProgress", &CosmeticsShowcase::AddProgress)
        .Method("OpenReward", &CosmeticsShowcase::OpenReward)
        .Method("AwardKey", &CosmeticsShowcase::AwardKey);
}

void CosmeticsShowcase::OnCreate() {
    auto refresh = [this](const std::string&) { Refresh(); };
    m_subscriptions.Add(UnlockManager::CosmeticEquipped.SubscribeScoped(refresh));
    m_subscriptions.Add(UnlockManager::CosmeticUnlocked.SubscribeScoped(refresh));
    m_subscriptions.Add(UnlockManager::CosmeticSkipped.SubscribeScoped(refresh));
}

void CosmeticsShowcase::OnDestroy() {
    m_subscriptions.Reset();
    BaseBehaviour::OnDestroy();
}

void CosmeticsShowcase::OnStart() {
    // The manager sits before this script in the boot's order, so its state is loaded.
    for (const auto& ref : m_keyCells) {
        if (PrizeBoxKeyCell* cell = ref.Get())
            cell->PlayLockedAnim();
    }
    Refresh();
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    if (manager)
        host::Log::Info(std::string(kLogPrefix) + "wearing " +
                        manager->GetClientIDOfCurrentCosmetic());
    SetStatus("Pick a hat with the arrows");
}

const CosmeticData* CosmeticsShowcase::SelectedItem() const {
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    if (!manager)
        return nullptr;
    const auto& catalogue = manager->Catalogue();
    return m_selected >= 0 && m_selected < static_cast<int32_t>(catalogue.size())
               ? catalogue[static_cast<size_t>(m_selected)].get()
               : nullptr;
}

void CosmeticsShowcase::SelectNext() {
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    const int32_t n = manager ? static_cast<int32_t>(manager->Catalogue().size()) : 0;
    if (n == 0)
        return;
    m_selected = (m_selected + 1) % n;
    Refresh();
    if (const CosmeticData* item = SelectedItem())
        SetStatus("Selected " + item->localKey);
}

void CosmeticsShowcase::SelectPrevious() {
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    const int32_t n = manager ? static_cast<int32_t>(manager->Catalogue().size()) : 0;
    if (n == 0)
        return;
    m_selected = (m_selected + n - 1) % n;
    Refresh();
    if (const CosmeticData* item = SelectedItem())
        SetStatus("Selected " + item->localKey);
}

void CosmeticsShowcase::UnlockSelected() {
    CosmeticManager* manager = CosmeticManager::ExistingInstance();
    const CosmeticData* item = SelectedItem();
    if (!manager || !item)
        return;
    auto* popup =
        OBCore::PopUpBase::ShowPopup<PopUpCosmeticUnlock>(PopUpCosmeticUnlock::PREFAB_NAME);
    if (!popup)
        return;
    const std::string name = item->localKey;
    popup->Config(
        manager->GetCosmeticFromClientID(item->clientID),
        [this, name] { SetStatus(name + ": the popup closed by itself"); },
        /*autoClose=*/true, /*awardOnClose=*/true);
    host::Log::Info(std::string(kLogPrefix) + "unlock popup shows " + name);
    SetStatus("Collect " + name + ", or wait 2 s");
}

void CosmeticsShowcase::SkipSelected() {
    CosmeticManager* manager = CosmeticManager::ExistingInstance();
    const CosmeticData* item = SelectedItem();
    if (!manager || !item)
        return;
    const bool unlocked = manager->HasUnlockedCosmetic(item->clientID);
    manager->SkipItemWithClientID(item->clientID);
    SetStatus(unlocked ? item->localKey + " is owned; skipping changes nothing"
                       : "Skipped " + item->localKey);
}

void CosmeticsShowcase::EquipSelected() {
    CosmeticManager* manager = CosmeticManager::ExistingInstance();
    const CosmeticData* item = SelectedItem();
    if (!manager || !item)
        return;
    if (!manager->HasUnlockedCosmetic(item->clientID)) {
        SetStatus(item->localKey + " is locked; equipping is ignored");
        return;
    }
    manager->EquipCosmetic(item->clientID);
    host::Log::Info(std::string(kLogPrefix) + "equipped " + item->clientID);
    SetStatus("Wearing " + item->localKey);
}

void CosmeticsShowcase::CycleForwards() {
    if (CosmeticManager* manager = CosmeticManager::ExistingInstance()) {
        manager->CycleForwardsThroughCosmetics();
        SetStatus("Cycled forwards");
    }
}

void CosmeticsShowcase::CycleBackward() {
    if (CosmeticManager* manager = CosmeticManager::ExistingInstance()) {
        manager->CycleBackwardThroughCosmetics();
        SetStatus("Cycled backwards");
    }
}

void CosmeticsShowcase::AddProgress(int32_t percent) {
    ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    const CosmeticData* item = SelectedItem();
    if (!rewards || !item)
        return;
    const float now = std::min(
        rewards->GetRewardProgressFromClientID(item->clientID) + static_cast<float>(percent),
        ProgressRewardManager::TARGET_PERCENT);
    rewards->SetNewProgressForClientID(item->clientID, now);
    Refresh();
    SetStatus(item->localKey + ": " + ProgressRewardItem::FormatPercentage("{0}%", now) +
              " of its reward track");
}

void CosmeticsShowcase::OpenReward() {
    ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    const CosmeticData* item = SelectedItem();
    if (!rewards || !item)
        return;
    rewards->TryDoUnlockFlow(m_rewardLevel, [](ProgressRewardManager::Result result) {
        host::Log::Info(std::string(kLogPrefix) + "the reward track is switched off (enabled " +
                        (ProgressRewardManager::Instance()->IsEnabled() ? "yes" : "no") +
                        "): it reported " + ProgressRewardManager::ResultName(result));
    });
    auto* popup =
        OBCore::PopUpBase::ShowPopup<PopUpProgressReward>(PopUpProgressReward::PREFAB_NAME);
    if (!popup)
        return;
    const std::string id = item->clientID;
    popup->Config(m_rewardLevel, [this, id](ProgressRewardManager::Result result) {
        host::Log::Info(std::string(kLogPrefix) + "reward popup for " + id + " ended with " +
                        ProgressRewardManager::ResultName(result));
        SetStatus(std::string("The reward popup ended: ") +
                  ProgressRewardManager::ResultName(result));
        Refresh();
    });
    popup->SetUnlockID(id);
    const bool full = rewards->HasProgressedEnoughToUnlock(id);
    popup->ProgressFlowComplete(full);
    host::Log::Info(std::string(kLogPrefix) + "reward popup shows " + id +
                    (full ? " with a full track" : " with its track not full"));
}

void CosmeticsShowcase::AwardKey() {
    PrizeBoxKeyCell* cell = At(m_keyCells, static_cast<size_t>(m_keysAwarded));
    if (!cell) {
        SetStatus("Every key is awarded");
        return;
    }
    const int32_t number = ++m_keysAwarded;
    cell->PlayRewardedAnim([this, number] {
        host::Log::Info(std::string(kLogPrefix) + "key " + std::to_string(number) + " awarded");
        SetStatus("Key " + std::to_string(number) + " awarded");
    });
}

void CosmeticsShowcase::Refresh() {
    ShowCells();
    WearHats();
}

void CosmeticsShowcase::ShowCells() {
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    if (!manager)
        return;
    const ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    const auto& catalogue = manager->Catalogue();
    const std::string& worn = manager->GetClientIDOfCurrentCosmetic();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const CosmeticData* item = catalogue[i].get();
        if (!item)
            continue;
        if (host::Image* icon = At(m_cellIcons, i))
            icon->SetSprite(item->displayImage);
        if (host::Text* name = At(m_cellNames, i))
            name->SetText(item->localKey);
        if (host::Text* state = At(m_cellStates, i)) {
            std::string line = item->clientID == worn                         ? "Worn"
                               : manager->HasUnlockedCosmetic(item->clientID) ? "Owned"
                               : manager->HasSkippedCosmetic(item->clientID)  ? "Skipped"
                                                                              : "Locked";
            const float progress =
                rewards ? rewards->GetRewardProgressFromClientID(item->clientID) : 0.0f;
            if (progress > 0)
                line += " " + ProgressRewardItem::FormatPercentage("{0}%", progress);
            state->SetText(line);
        }
        if (host::Image* frame = At(m_cellFrames, i))
            frame->SetColor(static_cast<int32_t>(i) == m_selected ? kSelectedFrame : kOtherFrame);
    }
    if (host::Text* text = m_wornText.Get()) {
        const host::AssetRef<CosmeticData> equipped = manager->GetEquippedCosmetic();
        text->SetText("Wearing: " + (equipped ? equipped->localKey : std::string("nothing")));
    }
}

void CosmeticsShowcase::WearHats() {
    const CosmeticManager* manager = CosmeticManager::ExistingInstance();
    if (!manager || manager->GetClientIDOfCurrentCosmetic() == m_shownHat)
        return;
    m_shownHat = manager->GetClientIDOfCurrentCosmetic();
    for (const auto& hat : m_hats) {
        if (host::GameObject* object = hat.Get())
            host::Destroy(object);
    }
    m_hats.clear();
    const std::string path = manager->GetEquipped();
    if (path.empty())
        return;
    const host::GameObject* hatTemplate = host::Resources::Load(path);
    if (!hatTemplate)
        return;
    for (const auto& ref : m_hatAnchors) {
        if (host::GameObject* anchor = ref.Get())
            m_hats.emplace_back(host::Instantiate(*hatTemplate, &anchor->GetTransform(), false));
    }
}

void CosmeticsShowcase::SetStatus(const std::string& text) {
    if (host::Text* status = m_status.Get())
        status->SetText(text);
}

}  // namespace OBGameplay

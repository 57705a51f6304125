/*
 * Shows one cosmetic item and how far its track has filled. Config picks the item and may pass
 * over one that is already full, and ShowItem then sets the picture and leads into the text and
 * cover update. The popup can also call ShowItem directly when Config found nothing. Percentages
 * are read from the reward manager's store, and an absent manager counts as 0.
 */
#include "game/progression/rewards/ProgressRewardItem.h"

#include <cmath>
#include <limits>

#include "game/framework/ui/UIAnimator.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/ranking/RankingCell.h"
#include "game/progression/rewards/PopUpProgressReward.h"
#include "game/progression/rewards/ProgressRewardManager.h"
#include "host/data/Reflection.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void ProgressRewardItem::Reflect(host::TypeBuilder<ProgressRewardItem>& type) {
    type.Field("m_displayImage", &ProgressRewardItem::m_displayImage)
        .Field("m_fillImageDisplay", &ProgressRewardItem::m_fillImageDisplay)
        .Field("m_progressDisplayText", &ProgressRewardItem::m_progressDisplayText)
        .Field("m_uiAnimator", &ProgressRewardItem::m_uiAnimator)
        .Field("m_percentageFormat", &ProgressRewardItem::m_percentageFormat)
        .Field("m_progressRewardPopup", &ProgressRewardItem::m_progressRewardPopup);
}

void ProgressRewardItem::Config(int32_t levelForOverride,
                                PopUpProgressReward* progressRewardPopup) {
    m_progressRewardPopup = progressRewardPopup;
    m_levelForOverride = levelForOverride;
    TakeNextItem();
    if (m_cosmeticData && m_currentProgress >= ProgressRewardManager::TARGET_PERCENT) {
        // The skip comes before the next item is taken, so that the cosmetic layer can offer a
        // different one. The stored percentage is zeroed too, or the item would count as full
        // again when it next comes up.
        if (CosmeticManager* cosmetics = CosmeticManager::ExistingInstance())
            cosmetics->SkipItemWithClientID(m_cosmeticData->clientID);
        if (ProgressRewardManager* rewards = ProgressRewardManager::Instance())
            rewards->SetNewProgressForClientID(m_cosmeticData->clientID, 0);
        // The replacement is not tested again: one Config passes over at most one full item.
        TakeNextItem();
    }
    ShowItem(m_cosmeticData);
}

void ProgressRewardItem::TakeNextItem() {
    const CosmeticManager* cosmetics = CosmeticManager::ExistingInstance();
    // Without a cosmetic manager the item is null and the progress 0, so the test for a full track
    // in Config fails and nothing is skipped.
    m_cosmeticData = cosmetics ? cosmetics->GetNextUnlock() : nullptr;
    const ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    m_currentProgress = m_cosmeticData && rewards
                            ? rewards->GetRewardProgressFromClientID(m_cosmeticData->clientID)
                            : 0.0f;
}

// Taken by value because Config passes the member itself; the parameter is then a separate
// reference, and moving it back into the member is harmless.
void ProgressRewardItem::ShowItem(host::AssetRef<CosmeticData> item) {
    m_cosmeticData = std::move(item);
    const ProgressRewardManager* rewards = ProgressRewardManager::Instance();
    // Read again from the store, since this item may come from the popup and not from
    // TakeNextItem.
    m_currentProgress = m_cosmeticData && rewards
                            ? rewards->GetRewardProgressFromClientID(m_cosmeticData->clientID)
                            : 0.0f;
    if (host::Image* image = m_displayImage.Get()) {
        image->SetSprite(m_cosmeticData ? m_cosmeticData->displayImage : nullptr);
        // With no item the image is disabled, not just left without a sprite.
        image->SetEnabled(m_cosmeticData != nullptr);
    }
    UpdateDisplay(m_currentProgress);
}

void ProgressRewardItem::UpdateDisplay(float percent) {
    if (host::Text* text = m_progressDisplayText.Get())
        text->SetText(FormatPercentage(m_percentageFormat, percent));
    if (host::Image* cover = m_fillImageDisplay.Get())
        cover->SetFillAmount(CoverFill(percent));
}

std::string ProgressRewardItem::FormatPercentage(const std::string& format, float percent) {
    // nearbyint rounds halves to even in the default rounding mode; + 0.0
    // turns a rounded -0 into 0. A value past the int range (a damaged
    // store) is shown at the range's end rather than converted undefined.
    double rounded =
        std::isfinite(percent) ? std::nearbyint(static_cast<double>(percent)) + 0.0 : 0.0;
    constexpr double low = std::numeric_limits<int32_t>::min();
    constexpr double high = std::numeric_limits<int32_t>::max();
    // Clamped while still a double, because converting a value outside the int range is undefined.
    rounded = rounded < low ? low : (rounded > high ? high : rounded);
    return RankingCell::FormatPoints(format, static_cast<int32_t>(rounded));
}

float ProgressRewardItem::CoverFill(float percent) {
    // A value that is not finite covers the whole picture, which matches the 0 that the text shows
    // for it.
    if (!std::isfinite(percent))
        return 1.0f;
    // At 25 percent the cover keeps 0.75 of its fill.
    return 1.0f - percent / 100.0f;
}

}  // namespace OBGameplay

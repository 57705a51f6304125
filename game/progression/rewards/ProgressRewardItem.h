#pragma once
// The item display of the reward popup: the item's picture, its progress as
// a percentage text and a cover image over the part of the track not yet
// earned. Config takes the cosmetic layer's next unlock; when the layer
// offers none, the display waits for the popup to name the item on offer
// (ShowItem).

#include <cstdint>
#include <string>

#include "game/framework/boot/BaseBehaviour.h"
#include "game/progression/cosmetics/CosmeticData.h"
#include "host/core/Ref.h"

namespace host {
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {
class UIAnimator;
}

namespace OBGameplay {

class PopUpProgressReward;

class ProgressRewardItem : public OBCore::BaseBehaviour {
public:
    static constexpr const char* UNLOCKED_ANIM = "Unlocked";
    static constexpr const char* STILL_LOCKED_ANIM = "StillLocked";
    static constexpr float LERP_WAIT = 0.5f;

    static void Reflect(host::TypeBuilder<ProgressRewardItem>& type);

    // Takes the next unlock of the cosmetic layer and shows it with its
    // stored percentage; an item whose track had filled earlier without
    // being taken is skipped (its percentage back to 0) for the one after.
    void Config(int32_t levelForOverride, PopUpProgressReward* progressRewardPopup);
    // Shows `item` with its stored percentage (none: no picture, 0 %).
    void ShowItem(host::AssetRef<CosmeticData> item);
    // Shows the percentage `percent`: the text and the cover's fill.
    void UpdateDisplay(float percent);

    const host::AssetRef<CosmeticData>& Item() const { return m_cosmeticData; }
    float CurrentProgress() const { return m_currentProgress; }
    int32_t LevelForOverride() const { return m_levelForOverride; }

    // `format` with every "{0}" replaced by `percent` rounded to the nearest
    // whole number, ties to even ("{{" and "}}" read as braces).
    static std::string FormatPercentage(const std::string& format, float percent);
    // The cover's fill amount for `percent`: 1 at 0 %, 0 at 100 %.
    static float CoverFill(float percent);

private:
    void TakeNextItem();

    host::Ref<host::Image> m_displayImage;
    host::Ref<host::Image> m_fillImageDisplay;
    host::Ref<host::Text> m_progressDisplayText;
    host::Ref<OBCore::UIAnimator> m_uiAnimator;
    std::string m_percentageFormat;
    host::Ref<PopUpProgressReward> m_progressRewardPopup;
    host::AssetRef<CosmeticData> m_cosmeticData;
    float m_currentProgress = 0;
    int32_t m_levelForOverride = 0;
};

}  // namespace OBGameplay

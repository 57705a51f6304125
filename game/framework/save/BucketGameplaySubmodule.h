/*
 * Declares the key texts of one save bucket and the list that claims them. AddKeys walks KEYS and
 * registers each text to this bucket, so a constant left out of that list gets no owner in the key
 * map. The texts are the names under which values are stored, so changing one leaves the value
 * saved under the old text unread.
 */
#pragma once
// The game's own bucket: progress, bank, upgrades, cosmetics and reward-track values of the
// meta-game managers. Persisted as "BUCKET_GAMEPLAYSUBMODULE". Some keys are registered for
// managers this game places but never drives, so their values only ever hold defaults.

#include <array>
#include <string_view>

#include "game/framework/save/BucketBase.h"

// KEYS has a fixed length of 19: one name more does not compile, but one name fewer leaves an
// empty view at the end, which AddKeys would register as a key.
class BucketGameplaySubmodule final : public OBCore::BucketBase {
public:
    // LoadFromDisk looks for the entry under this name, so data saved under another name is not
    // found.
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAYSUBMODULE";

    static constexpr std::string_view PROGRESS_MANAGER_LEVEL = "progress_manager_level";
    static constexpr std::string_view PROGRESS_MANAGER_STAGE = "progress_manager_stage";
    static constexpr std::string_view SIMPLE_BANK_MONEY = "simple_bank_money";
    static constexpr std::string_view UPGRADE_MANAGER_UPGRADE = "upgrade_manager_upgrade";
    static constexpr std::string_view WHILE_AWAY_TIME_STAMP = "while_away_time_stamp";
    static constexpr std::string_view UPGRADE_PURCHASED = "upgrade_purchased";
    // Here the stored text ends in cost and the constant in COUNT. Saved data follows the text, so
    // only the constant can be renamed freely.
    static constexpr std::string_view UPGRADE_UNAFFORD_COUNT = "upgrade_unafford_cost";
    static constexpr std::string_view UPGRADE_AFFORD_COUNT = "upgrade_afford_cost";
    static constexpr std::string_view DOUBLE_BUTTON_IGNORE_COUNT = "double_button_ignore_count";
    static constexpr std::string_view UNLOCKED_ITEMS = "unlocked_items";
    static constexpr std::string_view SKIPPED_ITEMS = "skipped_items";
    static constexpr std::string_view CURRENT_COSMETIC_ITEM = "current_cosmetic";
    static constexpr std::string_view SEEN_COSMETICS = "seen_cosmetics";
    static constexpr std::string_view PRIZE_BOX_KEYS = "prize_box_keys";
    static constexpr std::string_view PRIZE_BOX_CURRENT_INDEX = "prize_box_current_index";
    static constexpr std::string_view VISITS_TO_PRIZE_BOX_SCREEN = "visits_to_prize_box_screen";
    static constexpr std::string_view VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC =
        "visits_to_prize_box_screen_no_cosmetic";
    static constexpr std::string_view COSMETIC_UNLOCK_INDEX = "cosmetic_unlock_index";
    static constexpr std::string_view PROGRESS_REWARD_CURRENT_PERCENT =
        "progress_reward_current_progress";

    // Every key the bucket registers.
    static constexpr std::array<std::string_view, 19> KEYS = {
        PROGRESS_MANAGER_LEVEL,
        PROGRESS_MANAGER_STAGE,
        SIMPLE_BANK_MONEY,
        UPGRADE_MANAGER_UPGRADE,
        WHILE_AWAY_TIME_STAMP,
        UPGRADE_PURCHASED,
        UPGRADE_UNAFFORD_COUNT,
        UPGRADE_AFFORD_COUNT,
        DOUBLE_BUTTON_IGNORE_COUNT,
        UNLOCKED_ITEMS,
        SKIPPED_ITEMS,
        CURRENT_COSMETIC_ITEM,
        SEEN_COSMETICS,
        PRIZE_BOX_KEYS,
        PRIZE_BOX_CURRENT_INDEX,
        VISITS_TO_PRIZE_BOX_SCREEN,
        VISITS_TO_PRIZE_BOX_SCREEN_NO_COSMETIC,
        COSMETIC_UNLOCK_INDEX,
        PROGRESS_REWARD_CURRENT_PERCENT,
    };

    // The view points at a string literal, so it meets the base's rule that the key lives as long
    // as the bucket.
    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(OBCore::KeyBucketMap& keyBucketDict) override;
};

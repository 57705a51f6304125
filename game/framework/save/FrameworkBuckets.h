#pragma once
// The framework's own buckets. The save store creates the first four in this order at every
// boot; BucketGameplay and BucketPalette exist for projects that want them and are not
// created by this game (their keys are therefore not registered here).

#include <array>
#include <string_view>

#include "game/framework/save/BucketBase.h"

namespace OBCore {

// Device services, and the player's device-wide comfort settings.
class BucketDevice final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_DEVICE";
    static constexpr std::string_view VENDOR_ID = "vendor_id";
    // 1 when the player asked for reduced motion (no screen shake); 0 or absent otherwise.
    static constexpr std::string_view REDUCED_MOTION = "reduced_motion";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

// Use statistics: boot and session counters, install times and versions.
class BucketUseStats final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_USE_STATS";
    static constexpr std::string_view STATS_SESSION_COUNT = "stats_session_count";
    static constexpr std::string_view STATS_BOOT_COUNT = "stats_boot_count";
    static constexpr std::string_view STATS_INSTALL_TIME = "stats_install_time";
    static constexpr std::string_view STATS_SESSION_COUNT_THIS_VERSION =
        "stats_session_count_this_version";
    static constexpr std::string_view STATS_BOOT_COUNT_THIS_VERSION =
        "stats_boot_count_this_version";
    static constexpr std::string_view STATS_SESSION_FINISHED_TIME_STAMP =
        "stats_session_finished_time_stamp";
    static constexpr std::string_view ACCUMULATIVE_SESSION_TIME = "accumulative_session_time";
    static constexpr std::string_view TOTAL_NUMBER_OF_PLAYS = "total_number_of_plays";
    static constexpr std::string_view INTERSTITIALS_WATCHED = "interstitials_watched";
    static constexpr std::string_view CURRENT_INSTALL_VERSION = "current_install_version";
    static constexpr std::string_view ORIGINAL_INSTALL_VERSION = "original_install_version";
    static constexpr std::array<std::string_view, 11> KEYS = {STATS_SESSION_COUNT,
                                                              STATS_BOOT_COUNT,
                                                              STATS_INSTALL_TIME,
                                                              STATS_SESSION_COUNT_THIS_VERSION,
                                                              STATS_BOOT_COUNT_THIS_VERSION,
                                                              STATS_SESSION_FINISHED_TIME_STAMP,
                                                              ACCUMULATIVE_SESSION_TIME,
                                                              TOTAL_NUMBER_OF_PLAYS,
                                                              INTERSTITIALS_WATCHED,
                                                              CURRENT_INSTALL_VERSION,
                                                              ORIGINAL_INSTALL_VERSION};

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

// The music and sound-effect switches (1 on, 0 off) and the master volume (0 to 1).
class BucketAudio final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "Audio";
    static constexpr std::string_view MUSIC_ENABLED = "MUSIC_ENABLED";
    static constexpr std::string_view SFX_ENABLED = "SFX_ENABLED";
    static constexpr std::string_view MASTER_VOLUME = "MASTER_VOLUME";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

// The haptics switch.
class BucketHaptic final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_HAPTIC_MANAGER";
    static constexpr std::string_view HAPTIC_ENABLED = "haptic_enabled";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

// A sample gameplay bucket (not created by this game).
class BucketGameplay final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_GAMEPLAY";
    static constexpr std::string_view SAMPLE_KEY = "sample_ley";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

// The palettes' colour-blind switch (not created by this game).
class BucketPalette final : public BucketBase {
public:
    static constexpr std::string_view BUCKET_KEY = "BUCKET_PALETTE";
    static constexpr std::string_view COLOR_BLIND_ON = "COLOR_BLIND_ON";

    std::string_view GetBucketKey() const override { return BUCKET_KEY; }
    void AddKeys(KeyBucketMap& keyBucketDict) override;
};

}  // namespace OBCore

/*
 * Gives game code static calls that need no pointer to a service and no null check. The plain
 * calls are defined in Obran.cpp, while the list and dictionary templates stand here because each
 * caller instantiates them with its own types. Both kinds fetch the access object from Umbrella on
 * every call, so a call made before the boot or after Clear falls back instead of touching a
 * service that is gone. The default arguments are set here only; the access objects below take
 * every argument explicitly.
 */
#pragma once
// The static facade most game code calls: one-line operations over the
// service locator, with the framework's defaults. A service that is not (yet)
// there answers harmlessly: reads give their default, everything else does
// nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/audio/AudioClipReference.h"
#include "game/framework/boot/Umbrella.h"

class Obran {
public:
    using HapticType = OBHaptics::Haptics::HapticsManager::HapticType;

    // Effects go to channel 2 and music to channel 1 unless the caller says otherwise. The channel
    // is the only thing that tells the two calls apart further down, so PlaySFX with channel 1
    // lands where music plays by default.
    static void PlaySFX(const OBAudio::AudioClipReference& clip, uint64_t delay = 0,
                        bool force = true, bool looping = false,
                        std::function<void()> callback = nullptr, int channel = 2,
                        float pitch = 1.0f);
    static void PlayMusic(const OBAudio::AudioClipReference& clip, uint64_t delay = 0,
                          bool force = true, bool looping = false,
                          std::function<void()> callback = nullptr, int channel = 1,
                          float pitch = 1.0f);
    // Stops whatever channel it is given: StopSFX(1) stops the default music channel.
    static void StopSFX(int channel = 2);
    // Shares default channel 2 with PlaySFX. Volume comes before channel here, and both are
    // numbers that convert silently, so a swapped pair still compiles.
    static void PlayOneShotSFX(const OBAudio::AudioClipReference& clip, float volume = 1.0f,
                               int channel = 2, float pitch = 1.0f);
    static void SetChannelVolume(int channel, float volume);
    static void SetChannelVolumeInTime(int channel, float volume, float time);
    static void TriggerHaptics(HapticType hapticType);
    static void ShowPopUpInfo(std::function<void()> closedCallback,
                              const std::string& overrideBodyText = {});
    static void Save();

    static int GetInt(std::string_view bucketKey, int defaultValue, std::string_view subKey = {});
    static float GetFloat(std::string_view bucketKey, float defaultValue,
                          std::string_view subKey = {});
    static bool GetBool(std::string_view bucketKey, bool defaultValue,
                        std::string_view subKey = {});
    static int64_t GetLong(std::string_view bucketKey, int64_t defaultValue,
                           std::string_view subKey = {});
    // The second argument is the default, not the sub key. All three are string views, so a mix-up
    // compiles: GetString("a", "b") reads entry "a" and answers "b" if it has no value.
    static std::string GetString(std::string_view bucketKey, std::string_view defaultValue,
                                 std::string_view subKey = {});
    static void SetInt(std::string_view bucketKey, int value, std::string_view subKey = {});
    static void SetFloat(std::string_view bucketKey, float value, std::string_view subKey = {});
    static void SetBool(std::string_view bucketKey, bool value, std::string_view subKey = {});
    static void SetLong(std::string_view bucketKey, int64_t value, std::string_view subKey = {});
    // The value comes before the sub key, and the compiler cannot tell the two apart.
    static void SetString(std::string_view bucketKey, std::string_view value,
                          std::string_view subKey = {});
    // Adds `increment` to the stored int (0 when none), stores and returns the sum.
    static int IncrementAndSetInt(std::string_view bucketKey, std::string_view subKey = {},
                                  int increment = 1);

    // Takes no default: without a core access or a save store the list is empty.
    template <class T>
    static std::vector<T> GetList(std::string_view bucketKey, std::string_view subKey = {}) {
        auto* core = OBCore::Umbrella::Instance().Core();
        return core ? core->GetList<T>(bucketKey, subKey) : std::vector<T>{};
    }
    template <class T>
    static void SetList(std::string_view bucketKey, const std::vector<T>& list,
                        std::string_view subKey = {}) {
        if (auto* core = OBCore::Umbrella::Instance().Core())
            core->SetList<T>(bucketKey, list, subKey);
    }
    // The return type is taken from CoreAccess through an unevaluated call, so both branches of
    // the conditional have one type and the facade need not name the container. That type must be
    // default constructible for the empty answer.
    template <class K, class V>
    static auto GetDictionary(std::string_view bucketKey, std::string_view subKey = {}) {
        using Dict =
            decltype(std::declval<OBCore::CoreAccess&>().GetDictionary<K, V>(bucketKey, subKey));
        auto* core = OBCore::Umbrella::Instance().Core();
        return core ? core->GetDictionary<K, V>(bucketKey, subKey) : Dict{};
    }
    // K and V must be named by the caller, while Dict is deduced from the argument.
    template <class K, class V, class Dict>
    static void SetDictionary(std::string_view bucketKey, const Dict& dictionary,
                              std::string_view subKey = {}) {
        if (auto* core = OBCore::Umbrella::Instance().Core()) {
            core->SetDictionary<K, V>(bucketKey, dictionary, subKey);
        }
    }

    // Asks the network settings; play needs no connection, so this is true.
    static bool CheckCanPlay(std::function<void()> closeCallback = nullptr);
    static bool IsInAirplaneMode();
};

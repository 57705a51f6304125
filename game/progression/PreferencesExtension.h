#pragma once
// 64-bit integer and boolean entries on top of the engine's preferences, and
// checked reads of the entries the meta-game managers keep there directly. A
// 64-bit value is kept as a string entry of decimal text (a leading minus when
// negative); a boolean as an int entry of 1 or 0.
//
// Every read is forgiving: a missing entry gives the default silently; an
// entry that is there but cannot be the wanted value (text that is not an
// integer, a number beyond 64 bits, an entry of another type) gives the
// default too, with an error in the log naming the key. Without preferences
// (no running engine) reads give the default and writes do nothing.

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {
class Preferences;
}

namespace OBGameplay {

class PreferencesExtension {
public:
    // On the running engine's preferences.
    static void SetLong(std::string_view key, int64_t value);
    static int64_t GetLong(std::string_view key, int64_t defaultValue);
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key, bool defaultValue);

    // On a given store (components pass their own engine's).
    static void SetLong(host::Preferences& prefs, std::string_view key, int64_t value);
    // Absent or empty: `defaultValue`; otherwise the text as a 64-bit integer, or
    // `defaultValue` (logged) when it is not one.
    static int64_t GetLong(const host::Preferences& prefs, std::string_view key,
                           int64_t defaultValue);
    static void SetBool(host::Preferences& prefs, std::string_view key, bool value);
    // True exactly when the int entry equals 1; absent: `defaultValue`.
    static bool GetBool(const host::Preferences& prefs, std::string_view key, bool defaultValue);
    // The int entry `key`; absent: `defaultValue`; an entry of another type:
    // `defaultValue`, logged.
    static int GetInt(const host::Preferences& prefs, std::string_view key, int defaultValue);

    // Decimal text as a 64-bit integer: optional surrounding blanks, an
    // optional sign, digits. nullopt for anything else or a value out of range.
    static std::optional<int64_t> ParseLong(std::string_view text);
};

}  // namespace OBGameplay

/*
 * Reads and writes typed preference entries, checking what is stored before trusting a read. The
 * overloads that take a store do the work; those without one look up the running engine's store
 * and forward to them. Reads first test that the key exists, then that the entry has the expected
 * type, and only then use the value, which separates a silent default from a logged one.
 */
#include "game/progression/PreferencesExtension.h"

#include <charconv>
#include <string>
#include <system_error>

#include "host/core/Engine.h"
#include "host/core/Log.h"
#include "host/platform/Preferences.h"

namespace OBGameplay {

namespace {

host::Preferences* RunningPrefs() {
    host::Engine* engine = host::Engine::Current();
    return engine ? &engine->Prefs() : nullptr;
}

void LogBadEntry(std::string_view key, std::string_view expected, std::string_view fallback) {
    host::Log::Error("Preferences entry \"" + std::string(key) + "\" does not hold " +
                     std::string(expected) + "; using " + std::string(fallback));
}

// Whether the entry under `key` is an int entry: a typed read answers each of
// two different defaults with the stored value only when it is one.
bool HoldsInt(const host::Preferences& prefs, std::string_view key) {
    // A stored 7 answers 7 both times; an entry of another type answers 0 and then 1. A missing
    // key looks the same as a wrong type, so callers check HasKey first.
    return prefs.GetInt(key, 0) == prefs.GetInt(key, 1);
}

// The same for string entries.
bool HoldsString(const host::Preferences& prefs, std::string_view key) {
    return prefs.GetString(key, "a") == prefs.GetString(key, "b");
}

}  // namespace

std::optional<int64_t> PreferencesExtension::ParseLong(std::string_view text) {
    constexpr std::string_view kBlank = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(kBlank);
    // Empty or all-blank text ends here, before the position is used in the trimming below.
    if (first == std::string_view::npos)
        return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlank) - first + 1);
    // from_chars takes a minus but no plus; "+-1" stays refused.
    if (text.size() >= 2 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);
    int64_t value = 0;
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12x". A number beyond 64 bits, such as 9223372036854775808, is reported through ec. A lone
    // "+" is not stripped above and fails here as well.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void PreferencesExtension::SetLong(host::Preferences& prefs, std::string_view key, int64_t value) {
    prefs.SetString(key, std::to_string(value));
}

int64_t PreferencesExtension::GetLong(const host::Preferences& prefs, std::string_view key,
                                      int64_t defaultValue) {
    // This has to precede the type test, which would report a missing key as a bad entry.
    if (!prefs.HasKey(key))
        return defaultValue;
    if (!HoldsString(prefs, key)) {
        LogBadEntry(key, "a 64-bit integer as text", std::to_string(defaultValue));
        return defaultValue;
    }
    const std::string text = prefs.GetString(key);
    // An empty string counts as absent and is not logged, whereas a string of blanks goes on to
    // ParseLong and is.
    if (text.empty())
        return defaultValue;
    if (std::optional<int64_t> value = ParseLong(text))
        return *value;
    // At most 40 characters of the stored text go into the log, however long the entry is.
    LogBadEntry(key, "a 64-bit integer (it holds \"" + text.substr(0, 40) + "\")",
                std::to_string(defaultValue));
    return defaultValue;
}

void PreferencesExtension::SetBool(host::Preferences& prefs, std::string_view key, bool value) {
    prefs.SetInt(key, value ? 1 : 0);
}

bool PreferencesExtension::GetBool(const host::Preferences& prefs, std::string_view key,
                                   bool defaultValue) {
    // The default travels through GetInt as 1 or 0, so a missing or mistyped entry comes back as
    // defaultValue. A stored int other than 1, such as 2, gives false even when the default is
    // true.
    return GetInt(prefs, key, defaultValue ? 1 : 0) == 1;
}

int PreferencesExtension::GetInt(const host::Preferences& prefs, std::string_view key,
                                 int defaultValue) {
    if (!prefs.HasKey(key))
        return defaultValue;
    if (!HoldsInt(prefs, key)) {
        LogBadEntry(key, "an integer", std::to_string(defaultValue));
        return defaultValue;
    }
    return prefs.GetInt(key, defaultValue);
}

void PreferencesExtension::SetLong(std::string_view key, int64_t value) {
    if (host::Preferences* prefs = RunningPrefs())
        SetLong(*prefs, key, value);
}

int64_t PreferencesExtension::GetLong(std::string_view key, int64_t defaultValue) {
    const host::Preferences* prefs = RunningPrefs();
    // Without an engine the default is returned with no log entry.
    return prefs ? GetLong(*prefs, key, defaultValue) : defaultValue;
}

void PreferencesExtension::SetBool(std::string_view key, bool value) {
    if (host::Preferences* prefs = RunningPrefs())
        SetBool(*prefs, key, value);
}

bool PreferencesExtension::GetBool(std::string_view key, bool defaultValue) {
    const host::Preferences* prefs = RunningPrefs();
    return prefs ? GetBool(*prefs, key, defaultValue) : defaultValue;
}

}  // namespace OBGameplay

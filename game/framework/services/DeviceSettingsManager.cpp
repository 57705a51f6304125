/*
 * Cuts the language and region codes out of one locale string, read afresh from the environment on
 * each call, and passes the storage question to the Android bridge. Letters are checked at the
 * expected positions first, so a short or odd locale gives the fixed fallback code.
 */
#include "game/framework/services/DeviceSettingsManager.h"

#include <cctype>
#include <cstdlib>

#include "game/framework/services/AndroidBridge.h"

namespace OBCore {

namespace {
// The locale as "ll_RR..." from the usual variables, most specific first.
std::string Locale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // These two name no language, so the search goes on; "C.UTF-8" does get through, but fails
        // the letter check.
        if (v && *v && std::string(v) != "C" && std::string(v) != "POSIX")
            return v;
    }
    return {};
}
bool IsAlpha2(const std::string& s, size_t at) {
    return s.size() >= at + 2 && std::isalpha(static_cast<unsigned char>(s[at])) &&
           std::isalpha(static_cast<unsigned char>(s[at + 1]));
}
}  // namespace

bool DeviceSettingsManager::CheckWriteExternalPermission() const {
    return AndroidBridge::Get().CallStaticBool("com.obranplugins.devicesettings.DeviceLocation",
                                               "CheckWriteExternalPermission", true);
}

std::string DeviceSettingsManager::GetLanguageCode() const {
    std::string l = Locale();
    if (!IsAlpha2(l, 0))
        return "en";
    return {static_cast<char>(std::tolower(static_cast<unsigned char>(l[0]))),
            static_cast<char>(std::tolower(static_cast<unsigned char>(l[1])))};
}

std::string DeviceSettingsManager::GetRegion() const {
    std::string l = Locale();
    // "en_GB.UTF-8" gives "GB", while a bare "de" is too short and gives "US".
    if (l.size() < 5 || l[2] != '_' || !IsAlpha2(l, 3))
        return "US";
    return {static_cast<char>(std::toupper(static_cast<unsigned char>(l[3]))),
            static_cast<char>(std::toupper(static_cast<unsigned char>(l[4])))};
}

}  // namespace OBCore

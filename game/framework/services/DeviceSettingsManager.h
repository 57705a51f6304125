#pragma once
// Device settings: language, region and the storage permission. On the
// desktop the app always holds the storage permission; language and region
// come from the user's locale variables.

#include <string>

#include "game/framework/boot/BaseBehaviour.h"

namespace OBCore {

class DeviceSettingsManager : public BaseBehaviour {
public:
    // Whether the app holds the permission to write to shared storage.
    bool CheckWriteExternalPermission() const;
    // Two-letter language code, e.g. "en"; "en" when the locale says nothing.
    std::string GetLanguageCode() const;
    // Two-letter region code, e.g. "GB"; "US" when the locale says nothing.
    std::string GetRegion() const;
};

}  // namespace OBCore

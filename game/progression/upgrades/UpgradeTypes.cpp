/*
 * Makes the upgrade records, asset, enum and components known to the host's reflection under fixed
 * text names, and passes the new-run reset on to the offline-earnings popup.
 */
#include "game/progression/upgrades/UpgradeTypes.h"

#include "game/progression/upgrades/OfflineEarningsPopUp.h"
#include "game/progression/upgrades/UpgradeButton.h"
#include "game/progression/upgrades/UpgradeData.h"
#include "game/progression/upgrades/UpgradeManager.h"
#include "game/progression/upgrades/UpgradesShowcase.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RegisterUpgradeTypes() {
    // The quoted names are what data refers to, independent of the C++ names, so renaming a class
    // must leave its string alone or existing data no longer matches.
    host::RegisterRecord<UpgradeCost>("UpgradeCost");
    host::RegisterRecord<UpgradeValue>("UpgradeValue");
    host::RegisterRecord<UpgradeLevelCap>("UpgradeLevelCap");
    host::RegisterAsset<UpgradeData>("UpgradeData");
    host::RegisterComponent<UpgradeManager>("UpgradeManager");
    host::RegisterEnum<UpgradeButton::CostType>("UpgradeButton.CostType",
                                                {{"MONEY", UpgradeButton::CostType::MONEY}});
    host::RegisterComponent<UpgradeButton>("UpgradeButton");
    host::RegisterComponent<OfflineEarningsPopUp>("OfflineEarningsPopUp");
    host::RegisterComponent<VideoEarningsButtons>("VideoEarningsButtons");
    host::RegisterRecord<UpgradesShowcase::Entry>("UpgradesShowcase.Entry");
    host::RegisterComponent<UpgradesShowcase>("UpgradesShowcase");
}

// Static popup state outlives a run, so it is cleared here; nothing is done to UpgradeManager's
// levels.
void ResetUpgradesForNewRun() {
    OfflineEarningsPopUp::ResetForNewRun();
}

}  // namespace OBGameplay

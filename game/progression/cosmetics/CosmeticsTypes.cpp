#include "game/progression/cosmetics/CosmeticsTypes.h"

#include "game/progression/cosmetics/CosmeticData.h"
#include "game/progression/cosmetics/CosmeticManager.h"
#include "game/progression/cosmetics/CosmeticsShowcase.h"
#include "game/progression/cosmetics/PopUpCosmeticUnlock.h"
#include "game/progression/rewards/PopUpProgressReward.h"
#include "game/progression/rewards/PrizeBoxKeyCell.h"
#include "game/progression/rewards/ProgressRewardItem.h"
#include "game/progression/rewards/ProgressRewardManager.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RegisterCosmeticsTypes() {
    host::RegisterAsset<CosmeticData>("CosmeticData");
    host::RegisterComponent<CosmeticManager>("CosmeticManager");
    host::RegisterComponent<PopUpCosmeticUnlock>("PopUpCosmeticUnlock");
    host::RegisterComponent<ProgressRewardManager>("ProgressRewardManager");
    host::RegisterComponent<PopUpProgressReward>("PopUpProgressReward");
    host::RegisterComponent<ProgressRewardItem>("ProgressRewardItem");
    host::RegisterComponent<PrizeBoxKeyCell>("PrizeBoxKeyCell");
    host::RegisterComponent<CosmeticsShowcase>("CosmeticsShowcase");
}

void ResetCosmeticsForNewRun() {
    PopUpProgressReward::ResetForNewRun();
}

}  // namespace OBGameplay

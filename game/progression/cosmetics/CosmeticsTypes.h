#pragma once
// Registration of the cosmetic and reward-track types for scene and asset
// files, and the reset of their process-wide state between runs.

namespace OBGameplay {
void RegisterCosmeticsTypes();
// Forgets whether a reward popup is showing.
void ResetCosmeticsForNewRun();
}  // namespace OBGameplay

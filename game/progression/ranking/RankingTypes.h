#pragma once
// Registration of the ranking, name and timer types for scene and asset
// files, and the reset of their process-wide state between runs.

namespace OBGameplay {
void RegisterRankingTypes();
// Empties the ranking, forgets the name lists and cursor and the last action time.
void ResetRankingsForNewRun();
}  // namespace OBGameplay

/*
 * Gathers the ranking module's two process-level hooks: one makes its types known to the host by
 * name, the other clears the static state that outlives a scene. Registration has to come before
 * data using these names is loaded.
 */
#include "game/progression/ranking/RankingTypes.h"

#include "game/progression/ranking/RandomAINameManager.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/RankingCell.h"
#include "game/progression/ranking/RankingShowcase.h"
#include "game/progression/ranking/RankingWidget.h"
#include "game/progression/ranking/RealTimeRankingWidget.h"
#include "game/progression/ranking/TimerWidget.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RegisterRankingTypes() {
    // The strings are what data refers to, separate from the C++ names: a class can be renamed
    // freely, but a changed string no longer matches existing data.
    host::RegisterEnum<TimerWidget::Format>(
        "TimerWidget.Format", {{"MINUTES_SECONDS", TimerWidget::Format::MINUTES_SECONDS},
                               {"SECONDS", TimerWidget::Format::SECONDS},
                               {"SECONDS_PLUS_1", TimerWidget::Format::SECONDS_PLUS_1}});
    host::RegisterRecord<TimerWidget::TimeAction>("TimerWidget.TimeAction");
    host::RegisterAsset<RandomAINameList>("RandomAINameList");
    host::RegisterComponent<Ranking>("Ranking");
    host::RegisterComponent<RankedPlayer>("RankedPlayer");
    host::RegisterComponent<RankingCell>("RankingCell");
    host::RegisterComponent<RankingWidget>("RankingWidget");
    host::RegisterComponent<RealTimeRankingWidget>("RealTimeRankingWidget");
    host::RegisterComponent<TimerWidget>("TimerWidget");
    host::RegisterComponent<RankingShowcase>("RankingShowcase");
}

void ResetRankingsForNewRun() {
    // Empties only the player list; subscribers of RankingChanged remain. Players join in
    // OnCreate, so this belongs before the new run's players are created, or they would drop out
    // of the ranking.
    Ranking::ResetForNewRun();
    RandomAINameManager::ResetForNewRun();
    TimerWidget::ResetForNewRun();
}

}  // namespace OBGameplay

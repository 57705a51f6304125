/*
 * Drives a scripted ranking match from start to end. OnStart names the opponents, starts the
 * timers and launches the RaisePoints routine, whose point changes come back as RankingChanged
 * events that update the rank label. The countdown's callback sets m_finished, which stops the
 * routine and switches the scene to its final standings. The status label is rebuilt from
 * m_firedActions and m_finished whenever either changes.
 */
#include "game/progression/ranking/RankingShowcase.h"

#include <algorithm>

#include "game/core-gameplay/ObjectPath.h"
#include "game/progression/ranking/RandomAINameManager.h"
#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/TimerWidget.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

namespace {
constexpr const char* kLogPrefix = "ranking showcase: ";
}

void RankingShowcase::Reflect(host::TypeBuilder<RankingShowcase>& type) {
    type.Field("m_localPlayer", &RankingShowcase::m_localPlayer)
        .Field("m_opponents", &RankingShowcase::m_opponents)
        .Field("m_countdown", &RankingShowcase::m_countdown)
        .Field("m_secondsLeft", &RankingShowcase::m_secondsLeft)
        .Field("m_countUp", &RankingShowcase::m_countUp)
        .Field("m_rankText", &RankingShowcase::m_rankText)
        .Field("m_statusText", &RankingShowcase::m_statusText)
        .Field("m_finalStandings", &RankingShowcase::m_finalStandings)
        .Field("m_finalPlaceholder", &RankingShowcase::m_finalPlaceholder)
        .Field("m_countdownSeconds", &RankingShowcase::m_countdownSeconds)
        .Field("m_nameSeed", &RankingShowcase::m_nameSeed)
        .Field("m_pointsInterval", &RankingShowcase::m_pointsInterval)
        .Field("m_localPointsPerStep", &RankingShowcase::m_localPointsPerStep)
        .Field("m_opponentPointsMax", &RankingShowcase::m_opponentPointsMax)
        .Field("m_opponentStartMin", &RankingShowcase::m_opponentStartMin)
        .Field("m_opponentStartMax", &RankingShowcase::m_opponentStartMax)
        .Method("OnTimeAction", &RankingShowcase::OnTimeAction);
}

void RankingShowcase::OnCreate() {
    // The callback captures this object, so the subscription has to end in OnDestroy, before the
    // object is gone.
    m_subscription = Ranking::RankingChanged.SubscribeScoped([this] { OnRankingChanged(); });
}

void RankingShowcase::OnDestroy() {
    m_subscription.Reset();
}

void RankingShowcase::OnStart() {
    // Only logged: opponents, timers and points still run without a local player, and the rank
    // label is simply not written.
    if (!m_localPlayer) {
        host::Log::Error("RankingShowcase of " + QuotedObjectPath(GetGameObject()) +
                             ": field \"m_localPlayer\" has no player",
                         this);
    }
    NameOpponents();
    StartTimers();
    ShowStatus();
    // Zero or less would leave the routine no pause between its steps, so it is not started at
    // all.
    if (m_pointsInterval > 0) {
        StartRoutine(RaisePoints());
    } else {
        host::Log::Error(
            "RankingShowcase of " + QuotedObjectPath(GetGameObject()) +
                ": field \"m_pointsInterval\" must be positive; points stay as they are",
            this);
    }
}

void RankingShowcase::NameOpponents() {
    // Has to come before any name is drawn. A positive m_nameSeed also fixes the starting points
    // below, as they use the same generator.
    RandomAINameManager::ShuffleList(m_nameSeed);
    std::string names;
    for (const auto& ref : m_opponents) {
        RankedPlayer* opponent = ref.Get();
        // An empty reference is skipped before the draws, so it uses up neither a name nor a
        // random number.
        if (!opponent)
            continue;
        opponent->Init(RandomAINameManager::GetRandomNameRestricted(), false);
        // Must follow Init, which sets the points to 0, and it marks the ranking for a sort. The +
        // 1 lets the maximum itself be drawn: the defaults pass 20 and 81 for 20 to 80.
        opponent->SetPoints(host::Random::Range(m_opponentStartMin, m_opponentStartMax + 1));
        names += (names.empty() ? "" : ", ") + opponent->Name();
    }
    host::Log::Info(std::string(kLogPrefix) + "opponents " + names);
}

void RankingShowcase::StartTimers() {
    // Both countdowns run for the same time, but only this one carries the callback, so the match
    // ends once.
    if (TimerWidget* countdown = m_countdown.Get())
        countdown->StartCountDown(m_countdownSeconds, [this] { OnCountdownFinished(); });
    if (TimerWidget* secondsLeft = m_secondsLeft.Get())
        secondsLeft->StartCountDown(m_countdownSeconds, nullptr);
    if (TimerWidget* elapsed = m_countUp.Get())
        elapsed->StartTimer();
}

host::Routine RankingShowcase::RaisePoints() {
    while (!m_finished) {
        co_await host::wait_seconds(m_pointsInterval);
        // The countdown may end during the wait; without this second test, one more round of
        // points would be added after the finish.
        if (m_finished)
            break;
        // All changes of a step fall in one go, so they share a single sort and the rank is worked
        // out from the complete step.
        for (const auto& ref : m_opponents) {
            if (RankedPlayer* opponent = ref.Get())
                opponent->AddPoints(host::Random::Range(0, m_opponentPointsMax + 1));
        }
        if (RankedPlayer* local = m_localPlayer.Get())
            local->AddPoints(m_localPointsPerStep);
    }
}

int32_t RankingShowcase::LocalRank() const {
    const std::vector<RankedPlayer*>& players = Ranking::RankedPlayers();
    // The index is that of the last sort, so points added since do not count yet. Index 2 gives
    // rank 3. A missing local player is searched for as null, which RegisterElement does not
    // admit, and gives 0.
    const auto it = std::find(players.begin(), players.end(), m_localPlayer.Get());
    return it == players.end() ? 0 : static_cast<int32_t>(it - players.begin()) + 1;
}

void RankingShowcase::OnRankingChanged() {
    const int32_t rank = LocalRank();
    // Most point changes need not alter the rank, so label and log are written only when it moves.
    // m_shownRank starts at -1, which no rank equals, so the first event gets through.
    if (rank == m_shownRank || !m_localPlayer)
        return;
    m_shownRank = rank;
    host::Log::Info(std::string(kLogPrefix) + "your rank " + std::to_string(rank));
    if (host::Text* text = m_rankText.Get())
        text->SetText("Your rank: " + std::to_string(rank));
}

void RankingShowcase::OnTimeAction() {
    // The time is a static value of TimerWidget rather than an argument, so it is read at once,
    // while it still belongs to this action.
    const int32_t second = TimerWidget::ActionTime();
    m_firedActions.push_back(second);
    host::Log::Info(std::string(kLogPrefix) + "timer action at " + std::to_string(second) + " s");
    ShowStatus();
}

void RankingShowcase::OnCountdownFinished() {
    // Set first, because RaisePoints tests it to stop and ShowStatus reads it to add the ending.
    m_finished = true;
    host::Log::Info(std::string(kLogPrefix) + "countdown finished");
    if (TimerWidget* elapsed = m_countUp.Get())
        elapsed->PauseTimer();
    if (host::GameObject* placeholder = m_finalPlaceholder.Get())
        placeholder->SetActive(false);
    if (host::GameObject* standings = m_finalStandings.Get())
        standings->SetActive(true);
    ShowStatus();
}

// Builds the whole text anew instead of appending, so it can be called at any moment. Actions at 5
// and 3 after the end give "Timer actions fired: 5 s, 3 s - finished".
void RankingShowcase::ShowStatus() {
    host::Text* text = m_statusText.Get();
    if (!text)
        return;
    std::string status = "Timer actions fired:";
    if (m_firedActions.empty())
        status += " none yet";
    for (size_t i = 0; i < m_firedActions.size(); ++i)
        status += (i == 0 ? " " : ", ") + std::to_string(m_firedActions[i]) + " s";
    if (m_finished)
        status += " - finished";
    text->SetText(status);
}

}  // namespace OBGameplay

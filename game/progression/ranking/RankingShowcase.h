#pragma once
// The author's script of the rankings showcase scene: it names the
// opponents from the shuffled name list, starts the timers, raises
// everyone's points at a steady pace until the countdown ends, and writes
// what happens (the local player's rank, each timer action, the end) to the
// scene's labels and to the log, where a viewer or a test can follow it.

#include <cstdint>
#include <string>
#include <vector>
#include "host/core/Event.h"

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class RankedPlayer;
class TimerWidget;

class RankingShowcase : public host::Component {
public:
    static void Reflect(host::TypeBuilder<RankingShowcase>& type);

    // The local player's place in the ranking from 1; 0 when it is not ranked.
    int32_t LocalRank() const;
    // The whole seconds of the time actions fired so far, in firing order.
    const std::vector<int32_t>& FiredActions() const { return m_firedActions; }
    bool CountdownFinished() const { return m_finished; }

    // Called by the countdown's time actions.
    void OnTimeAction();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void NameOpponents();
    void StartTimers();
    host::Routine RaisePoints();
    void OnRankingChanged();
    void OnCountdownFinished();
    void ShowStatus();

    // Scene configuration.
    host::Ref<RankedPlayer> m_localPlayer;
    std::vector<host::Ref<RankedPlayer>> m_opponents;
    host::Ref<TimerWidget> m_countdown;
    host::Ref<TimerWidget> m_secondsLeft;
    host::Ref<TimerWidget> m_countUp;
    host::Ref<host::Text> m_rankText;
    host::Ref<host::Text> m_statusText;
    host::Ref<host::GameObject> m_finalStandings;
    host::Ref<host::GameObject> m_finalPlaceholder;
    float m_countdownSeconds = 8;
    int32_t m_nameSeed = 0;
    float m_pointsInterval = 0.5f;
    int32_t m_localPointsPerStep = 12;
    int32_t m_opponentPointsMax = 6;
    int32_t m_opponentStartMin = 20;
    int32_t m_opponentStartMax = 80;

    host::Subscription m_subscription;  // reset in OnDestroy
    int32_t m_shownRank = -1;
    std::vector<int32_t> m_firedActions;
    bool m_finished = false;
};

}  // namespace OBGameplay

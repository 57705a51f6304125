#pragma once
// The live ranking: every ranked player in the loaded scenes, kept sorted by
// points. Players join when they are created and leave when destroyed; any
// change of points marks the ranking, and once a frame, after the frame's
// other work, a marked ranking is sorted and RankingChanged is raised, so
// many changes in one frame cost one sort and one event. Widgets listen to
// RankingChanged; nothing in the game's own code uses it.

#include <functional>
#include <string_view>
#include <vector>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"

namespace OBGameplay {

class RankedPlayer;

class Ranking : public OBCore::MonoSingleton<Ranking> {
public:
    using BasicDelegate = std::function<void()>;

    // Raised after each sort.
    static inline OBCore::EventList<> RankingChanged;

    // The players, best first as of the last sort (later joiners at the end).
    static const std::vector<RankedPlayer*>& RankedPlayers() { return List(); }
    // Adds the player unless it is listed, and marks the ranking changed
    // (creating the ranking's instance when there is none yet).
    static void RegisterElement(RankedPlayer* player);
    // Removes the player when listed; no change mark.
    static void DeregisterElement(RankedPlayer* player);
    // Empties the list; no change mark, no event.
    static void Clear();
    // Marks the ranking changed: it is sorted at the end of this frame.
    static void ScoreChanged();
    static void SendRankingChangedEvent() { RankingChanged.Send(); }

    // The sort order: negative when x ranks above y. More points first; on
    // equal points a player equals itself, a local player ranks above one
    // that is not, and otherwise names go in descending order.
    static int Compare(const RankedPlayer& x, const RankedPlayer& y);
    // The order of two names, negative when a comes first: symbols, then
    // digits, then letters, letters without regard to case, then lower case
    // before upper case (the culture-aware order of the platform).
    static int CompareNames(std::string_view a, std::string_view b);

    // Whether a change waits for this frame's sort.
    bool IsMarkedChanged() const { return m_scoreChanged; }
    // Forgets the players of an earlier run in this process.
    static void ResetForNewRun() { List().clear(); }

protected:
    void OnLateUpdate() override;

private:
    static std::vector<RankedPlayer*>& List();
    void Sort();

    bool m_scoreChanged = false;
};

}  // namespace OBGameplay

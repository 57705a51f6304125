/*
 * Keeps a fixed row of cells in step with the ranking. Creation subscribes to the ranking's change
 * event and fills the cells once at once; after that each event runs the same refill until the
 * subscription is reset on destruction. A refill goes over the fixed cells first and notes whether
 * the local player was among them, which then decides what the extra cell does.
 */
#include "game/progression/ranking/RealTimeRankingWidget.h"

#include "game/progression/ranking/RankedPlayer.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/RankingCell.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RealTimeRankingWidget::Reflect(host::TypeBuilder<RealTimeRankingWidget>& type) {
    type.Field("m_elements", &RealTimeRankingWidget::m_elements)
        .Field("m_extraElement", &RealTimeRankingWidget::m_extraElement)
        .Method("UpdateScore", &RealTimeRankingWidget::UpdateScore);
}

void RealTimeRankingWidget::SetExtraElement(RankingCell* extra) {
    m_extraElement = extra;
}

void RealTimeRankingWidget::OnCreate() {
    // The handler captures this, so the subscription must not outlive the widget.
    m_subscription = Ranking::RankingChanged.SubscribeScoped([this] { UpdateScore(); });
    UpdateScore();
}

void RealTimeRankingWidget::OnDestroy() {
    m_subscription.Reset();
}

void RealTimeRankingWidget::UpdateScore() {
    // A copy: switching a cell on runs its creation code, which may join players.
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    bool localShown = false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        RankingCell* cell = m_elements[i].Get();
        if (!cell)
            continue;
        // With 5 cells and 3 ranked players, cells 0 to 2 are switched on and filled, and cells 3
        // and 4 are switched off.
        const bool ranked = i < players.size();
        cell->GetGameObject().SetActive(ranked);
        if (!ranked)
            continue;
        cell->Init(*players[i], static_cast<int32_t>(i));
        localShown |= players[i]->IsLocalPlayer();
    }
    RankingCell* extra = m_extraElement.Get();
    if (!extra)
        return;
    if (localShown) {
        extra->GetGameObject().SetActive(false);
        return;
    }
    const RankedPlayer* local = nullptr;
    size_t localIndex = 0;
    // The search starts behind the fixed cells, but the index kept is the one in the whole
    // ranking: with 5 cells, a local player in eighth place gives 7.
    for (size_t i = m_elements.size(); i < players.size(); ++i) {
        if (players[i]->IsLocalPlayer()) {
            local = players[i];
            localIndex = i;
        }
    }
    extra->GetGameObject().SetActive(true);
    if (local)
        extra->Init(*local, static_cast<int32_t>(localIndex));
}

}  // namespace OBGameplay

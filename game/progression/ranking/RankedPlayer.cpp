/*
 * Holds one player's score and ties its lifetime to the ranking: creation registers it,
 * destruction takes it out. Points changed through AddPoints or SetPoints only mark the ranking,
 * which sorts later, so the order is stale until then.
 */
#include "game/progression/ranking/RankedPlayer.h"

#include <algorithm>
#include <limits>

#include "game/progression/ranking/Ranking.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void RankedPlayer::Reflect(host::TypeBuilder<RankedPlayer>& type) {
    type.Field("m_points", &RankedPlayer::m_points)
        .Field("m_name", &RankedPlayer::m_name)
        .Field("m_isLocalPlayer", &RankedPlayer::m_isLocalPlayer)
        .Method("AddPoints", &RankedPlayer::AddPoints)
        .Method("SetPoints", &RankedPlayer::SetPoints)
        .Method("ChangeName", &RankedPlayer::ChangeName)
        .Method("Reset", &RankedPlayer::Reset);
}

void RankedPlayer::Init(std::string name, bool isLocalPlayer) {
    m_name = std::move(name);
    m_isLocalPlayer = isLocalPlayer;
    // Written directly, without a mark; a caller that needs a new sort follows with SetPoints.
    m_points = 0;
}

void RankedPlayer::AddPoints(int32_t points) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Summed in 64 bits, then clamped: 2147483647 + 1 stays 2147483647 instead of overflowing.
    m_points = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_points} + points, lo, hi));
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int32_t points) {
    m_points = points;
    Ranking::ScoreChanged();
}

void RankedPlayer::OnCreate() {
    Ranking::RegisterElement(this);
}

void RankedPlayer::OnDestroy() {
    // The ranking keeps raw pointers, so without this its next sort would read a destroyed player.
    Ranking::DeregisterElement(this);
}

}  // namespace OBGameplay

/*
 * Builds the list in one pass: both settings are checked first, then each entry of the ranking
 * becomes an instance of the template, parented to the layout group and handed its player and
 * position.
 */
#include "game/progression/ranking/RankingWidget.h"

#include "game/core-gameplay/ObjectPath.h"
#include "game/progression/ranking/Ranking.h"
#include "game/progression/ranking/RankingCell.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/ui/VerticalLayoutGroup.h"

namespace OBGameplay {

void RankingWidget::Reflect(host::TypeBuilder<RankingWidget>& type) {
    type.Field("m_cellModel", &RankingWidget::m_cellModel)
        .Field("m_layout", &RankingWidget::m_layout);
}

void RankingWidget::SetLayout(host::VerticalLayoutGroup* layout) {
    m_layout = layout;
}

void RankingWidget::OnStart() {
    const std::string where = "RankingWidget of " + QuotedObjectPath(GetGameObject());
    host::VerticalLayoutGroup* layout = m_layout.Get();
    if (!layout) {
        host::Log::Error(where + ": field \"m_layout\" has no layout group; no cells made", this);
        return;
    }
    // An empty path is not passed to Load; it ends in the same error as a path that loads nothing
    // or a template without the cell component.
    const host::GameObject* model =
        m_cellModel.empty() ? nullptr : host::Resources::Load(m_cellModel);
    if (!model || !model->GetComponent<RankingCell>()) {
        host::Log::Error(where + ": field \"m_cellModel\" (\"" + m_cellModel +
                             "\") is not a template with a RankingCell; no cells made",
                         this);
        return;
    }
    // The vector is a local copy, so its size and order hold while new cells run their own code.
    // The entries are dereferenced below and must not be null.
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i) {
        host::GameObject* copy = host::Instantiate(*model, &layout->GetTransform());
        // Positions count from 0, so the first player gets 0. A failed instance is passed over and
        // the next player still gets its own index.
        if (RankingCell* cell = copy ? copy->GetComponent<RankingCell>() : nullptr)
            cell->Init(*players[i], static_cast<int32_t>(i));
    }
}

}  // namespace OBGameplay

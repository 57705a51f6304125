#pragma once
// A ranking list that follows the ranking: a fixed set of cells shows the
// first players after every sort, and an optional extra cell shows the local
// player whenever it is ranked below the shown cells.

#include <vector>
#include "host/core/Event.h"

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace OBGameplay {

class RankingCell;

class RealTimeRankingWidget : public host::Component {
public:
    static void Reflect(host::TypeBuilder<RealTimeRankingWidget>& type);

    // Fills the cells from the ranking as it stands.
    void UpdateScore();

    // ---- settings normally made in the editor
    void SetElements(std::vector<host::Ref<RankingCell>> elements) {
        m_elements = std::move(elements);
    }
    void SetExtraElement(RankingCell* extra);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::vector<host::Ref<RankingCell>> m_elements;
    host::Ref<RankingCell> m_extraElement;
    host::Subscription m_subscription;  // reset in OnDestroy
};

}  // namespace OBGameplay

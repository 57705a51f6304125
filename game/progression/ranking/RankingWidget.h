#pragma once
// A ranking list drawn once: when it starts it makes one cell from its
// template per ranked player, in ranking order, under its layout group. It
// does not follow later changes (RealTimeRankingWidget does).

#include <string>

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
class VerticalLayoutGroup;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class RankingWidget : public host::Component {
public:
    static void Reflect(host::TypeBuilder<RankingWidget>& type);

    // ---- settings normally made in the editor
    // Resource path of the cell template, whose root carries a RankingCell.
    void SetCellModel(std::string path) { m_cellModel = std::move(path); }
    void SetLayout(host::VerticalLayoutGroup* layout);

protected:
    void OnStart() override;

private:
    std::string m_cellModel;
    host::Ref<host::VerticalLayoutGroup> m_layout;
};

}  // namespace OBGameplay

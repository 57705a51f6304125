/*
 * Turns each POSITION movement on the object into a line between its start and end values, once,
 * at start. Each line comes either from a copy of the template or from a new child object, and
 * both end up under this object's transform. The renderers are kept as references in m_lines.
 */
#include "game/gameplay-toolkit/PatternDrawer.h"

#include "game/gameplay-toolkit/PatternMovement.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/data/Instantiate.h"
#include "host/data/Reflection.h"
#include "host/data/Resources.h"
#include "host/render/LineRenderer.h"

namespace OBGameplay {

void PatternDrawer::Reflect(host::TypeBuilder<PatternDrawer>& type) {
    type.Field("m_lineRenderPrefab", &PatternDrawer::m_lineRenderPrefab)
        .Field("m_lineMat", &PatternDrawer::m_lineMat)
        .Field("m_lineCurve", &PatternDrawer::m_lineCurve);
}

void PatternDrawer::OnStart() {
    std::vector<PatternMovement*> movements;
    GetGameObject().GetComponents(movements);
    // A path that does not load is logged by the resources; the lines are then made here.
    const host::GameObject* original =
        m_lineRenderPrefab.empty() ? nullptr : host::Resources::Load(m_lineRenderPrefab);
    for (const PatternMovement* movement : movements) {
        if (movement->GetPatternType() != PatternMovement::TYPE::POSITION)
            continue;
        // Both ends are read only here, so later changes to the movement do not move its line.
        const std::vector<host::Vector3> ends{movement->Initial(), movement->End()};
        if (original) {
            host::GameObject* copy = host::Instantiate(*original, &GetTransform(), false);
            host::LineRenderer* line = copy ? copy->GetComponent<host::LineRenderer>() : nullptr;
            // A copy without a line renderer adds nothing to m_lines, which can then be shorter
            // than the number of POSITION movements.
            if (line) {
                line->SetPositionCount(2);
                line->SetPositions(ends);
                m_lines.emplace_back(line);
            }
            continue;
        }
        host::GameObject* child =
            GetGameObject().GetEngine().CreateGameObject("LineRender", GetGameObject().GetScene());
        child->GetTransform().SetParent(&GetTransform(), false);
        auto* line = child->AddComponent<host::LineRenderer>();
        line->SetPositionCount(2);
        line->SetPositions(ends);
        // The material and width curve apply only to lines made here; a copy of the template keeps
        // its own look.
        if (m_lineMat)
            line->SetSharedMaterial(m_lineMat);
        line->SetWidthCurve(m_lineCurve);
        m_lines.emplace_back(line);
    }
}

}  // namespace OBGameplay

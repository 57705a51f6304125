#pragma once
// Draws the straight path of every POSITION movement on its object as a
// two-point line, when it starts: a copy of a line template (which should
// carry a line renderer) or, without one, a child "LineRender" made here with
// the given material and width curve.

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"
#include "host/data/AnimationCurve.h"
#include "host/render/Material.h"

namespace host {
class LineRenderer;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class PatternDrawer : public host::Component {
public:
    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<PatternDrawer>& type);

    // The lines made at the start, one per POSITION movement (none for a template without one).
    const std::vector<host::Ref<host::LineRenderer>>& Lines() const { return m_lines; }

    // ---- settings normally made in the editor
    // Resource path of the line's template; empty for none.
    void SetLineTemplate(std::string path) { m_lineRenderPrefab = std::move(path); }
    void SetLineMaterial(host::MaterialPtr material) { m_lineMat = std::move(material); }
    void SetLineCurve(host::AnimationCurve curve) { m_lineCurve = std::move(curve); }

protected:
    void OnStart() override;

private:
    std::string m_lineRenderPrefab;
    host::MaterialPtr m_lineMat;
    host::AnimationCurve m_lineCurve;
    std::vector<host::Ref<host::LineRenderer>> m_lines;
};

}  // namespace OBGameplay

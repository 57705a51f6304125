#pragma once
// Renders a spline as a polyline through a line renderer: once when it
// starts and, when asked, again at every physics step so that a spline that
// moves or is edited stays drawn. The line comes from a template (which
// should carry a line renderer) or, without one, is a child "LineRender"
// made here with the given material and width curve.

#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/AnimationCurve.h"
#include "host/render/Material.h"

namespace host {
class LineRenderer;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Spline;

class SplineDrawer : public host::Component {
public:
    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<SplineDrawer>& type);

    // The line renderer in use; none before the start or when the template had none.
    host::LineRenderer* LineRender() const;

    // ---- settings normally made in the editor
    void SetSpline(Spline* spline);
    // Resource path of the line's template; empty for none.
    void SetLineTemplate(std::string path) { m_lineRenderPrefab = std::move(path); }
    void SetLineMaterial(host::MaterialPtr material) { m_lineMat = std::move(material); }
    void SetLineCurve(host::AnimationCurve curve) { m_lineCurve = std::move(curve); }
    // Number of parameter steps over the whole spline.
    void SetAccuracy(float accuracy) { m_accuracy = accuracy; }
    void SetUpdateInRealtime(bool on) { m_updateInRealtime = on; }

    // The points the line gets: floor(accuracy) + 1 samples from t = 0 in
    // steps of 1 / accuracy (none for a negative accuracy).
    std::vector<host::Vector3> SamplePoints() const;

protected:
    void OnStart() override;
    // Redraws when drawing in real time.
    void OnPhysicsStep() override;

private:
    // Samples the spline into the line renderer.
    void AddPointsSpline();

    bool m_updateInRealtime = false;
    host::Ref<Spline> m_spline;
    std::string m_lineRenderPrefab;
    host::MaterialPtr m_lineMat;
    host::AnimationCurve m_lineCurve;
    float m_accuracy = 100;
    host::Ref<host::LineRenderer> m_lr;
};

}  // namespace OBGameplay

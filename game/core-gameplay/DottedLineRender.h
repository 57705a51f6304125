#pragma once
// The aim line: a vertical row of dots from the animal up to the predicted
// apex of its jump, fading towards the top. Each draw replaces the line with
// new "Dot" objects under this object; every physics step clears it, so a
// line that is not redrawn vanishes by the next step.

#include <vector>

#include "host/core/Component.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/data/Asset.h"

namespace host {
class GameObject;
class Sprite;
template <class T>
class TypeBuilder;
}  // namespace host

class DottedLineRender : public host::Component {
public:
    static void Reflect(host::TypeBuilder<DottedLineRender>& type);

    // Replaces the line by dots from `start` towards `end`, `m_dotSpacing`
    // apart, strictly short of `end`.
    void DrawDottedLine(host::Vector3 start, host::Vector3 end);
    // Removes every dot.
    void DestroyAllDots();
    void SetDotColour(host::Color colour) { m_dotColour = colour; }

    const std::vector<host::Vector3>& DotPositions() const { return m_dotPositions; }
    const std::vector<host::Ref<host::GameObject>>& Dots() const { return m_dots; }

    float startA = 1.0f;
    float endA = 0.2f;

protected:
    void OnPhysicsStep() override;

private:
    void CreateDot(host::Vector3 position, int index, int count);

    host::AssetRef<host::Sprite> m_dotSprite;
    float m_dotSize = 2.5f;
    float m_dotSpacing = 1.0f;
    host::Color m_dotColour = host::Color::White();
    std::vector<host::Vector3> m_dotPositions;
    std::vector<host::Ref<host::GameObject>> m_dots;
};

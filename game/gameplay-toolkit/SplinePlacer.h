#pragma once
// Scatters copies of a template along a spline when it starts: density
// copies at even parameter steps (t = 0, 1 / density, ...; none at t = 1),
// children of the placer, optionally each turned to face along the spline.

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class Spline;

class SplinePlacer : public host::Component {
public:
    // The up hint for turning the copies, from the placer's own axes.
    enum class DirectionVector : int32_t {
        UP = 0,
        DOWN = 1,
        FORWARD = 2,
        BACKWARD = 3,
        LEFT = 4,
        RIGHT = 5
    };

    // Describes the editor fields to the reflection registry.
    static void Reflect(host::TypeBuilder<SplinePlacer>& type);

    // The copies made at the start, in placement order.
    const std::vector<host::Ref<host::GameObject>>& Placed() const { return m_placed; }

    // ---- settings normally made in the editor
    void SetSpline(Spline* spline);
    // Number of copies (a fraction adds one more step short of the end).
    void SetDensity(float density) { m_density = density; }
    // Resource path of the template to copy; empty for none.
    void SetObjectToSpawn(std::string path) { m_objectToSpawn = std::move(path); }
    void SetFaceDirection(bool on) { m_faceDirection = on; }
    void SetRotationDirection(DirectionVector direction) { m_rotationDirection = direction; }

protected:
    void OnStart() override;

private:
    host::Ref<Spline> m_spline;
    float m_density = 3;
    std::string m_objectToSpawn;
    bool m_faceDirection = false;
    DirectionVector m_rotationDirection = DirectionVector::UP;
    std::vector<host::Ref<host::GameObject>> m_placed;
};

}  // namespace OBGameplay

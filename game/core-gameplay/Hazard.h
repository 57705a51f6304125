#pragma once
// Marks its object as deadly to the animal: the first contact of a jump with
// it kills, whatever its height. Optionally spins its visuals about their
// local z axis, 80 degrees per second of game time.

#include "host/core/Component.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

class Hazard : public host::Component {
public:
    static constexpr float SPIN_DEGREES_PER_SECOND = 80.0f;

    static void Reflect(host::TypeBuilder<Hazard>& type);

protected:
    void OnUpdate() override;

private:
    host::Ref<host::GameObject> m_visuals;
    bool m_rotatevisuals = false;
};

#pragma once
// Scrolls the texture of a backdrop mesh slowly and diagonally, so the back
// of the scene never stands quite still.

#include "host/core/Component.h"
#include "host/render/Material.h"

namespace host {
template <class T>
class TypeBuilder;
}

class Backplane : public host::Component {
public:
    // Texture units per second, on both axes.
    static constexpr float SPEED = 0.5f;

    static void Reflect(host::TypeBuilder<Backplane>& type);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    host::MaterialPtr m_material;
    bool m_enabledOnce = false;
};

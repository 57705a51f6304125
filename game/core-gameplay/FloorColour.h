#pragma once
// Dresses a floor mesh with the floor material of the current level's
// palette, once, when it is first switched on.
//
// InstallGatePalette hands the same palettes to the gate chunks
// (GateColour): each chunk's floors and doors take the materials of the
// level it is built for.

#include "host/core/Component.h"

namespace host {
template <class T>
class TypeBuilder;
}

class FloorColour : public host::Component {
public:
    static void Reflect(host::TypeBuilder<FloorColour>& type);

protected:
    void OnEnable() override;

private:
    bool m_enabledOnce = false;
};

// Makes the gate chunks read their materials from the live palette manager;
// chunks built while no manager is live keep their authored materials.
void InstallGatePalette();

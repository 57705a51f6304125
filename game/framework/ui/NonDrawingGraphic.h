#pragma once
// An invisible graphic: it draws nothing and only catches pointer rays
// (full-screen touch areas, click blockers behind popups).

#include "host/ui/Graphic.h"

namespace OBCore {

class NonDrawingGraphic : public host::Graphic {
public:
    static void Reflect(host::TypeBuilder<NonDrawingGraphic>& type) { ReflectBase(type); }
    bool ProducesGeometry() const override { return false; }
};

}  // namespace OBCore

#pragma once
// Letterboxes a camera to the game's portrait aspect ratio: on a narrower
// screen bands appear above and below, on a wider one left and right, so
// every player sees the same part of the world.

#include "host/core/Component.h"
#include "host/core/Math.h"

namespace host {
template <class T>
class TypeBuilder;
}

class CameraAutoFit : public host::Component {
public:
    // Width over height of the picture the game is framed for.
    static constexpr float TARGET_ASPECT = 0.56097174f;

    static void Reflect(host::TypeBuilder<CameraAutoFit>& type);

    // The viewport (fractions of the screen) for a screen of this size.
    static host::Rect ViewportFor(int width, int height);

protected:
    void OnEnable() override;

private:
    bool m_enabledOnce = false;
};

/*
 * Sets the camera's viewport once, on the first enable, from the screen size at that moment.
 */
#include "game/core-gameplay/CameraAutoFit.h"

#include "game/core-gameplay/ObjectPath.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"
#include "host/ui/DeviceScreen.h"

void CameraAutoFit::Reflect(host::TypeBuilder<CameraAutoFit>&) {}

host::Rect CameraAutoFit::ViewportFor(int width, int height) {
    if (width <= 0 || height <= 0)
        return {0, 0, 1, 1};  // no screen to fit yet
    // Below 1 the screen is too narrow and the height shrinks; otherwise the width does. For 1000
    // x 2000, a = 0.5 / 0.561 = 0.891, giving a picture 0.891 high that starts 0.054 up, with
    // equal bands at both ends.
    const float a = (static_cast<float>(width) / static_cast<float>(height)) / TARGET_ASPECT;
    if (a < 1.0f)
        return {0, (1.0f - a) * 0.5f, 1, a};
    return {(1.0f - 1.0f / a) * 0.5f, 0, 1.0f / a, 1};
}

void CameraAutoFit::OnEnable() {
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    auto* camera = GetGameObject().GetComponent<host::Camera>();
    if (!camera) {
        host::Log::Error("CameraAutoFit of " + QuotedObjectPath(GetGameObject()) +
                             ": the object has no Camera to fit",
                         this);
        return;
    }
    camera->SetRect(ViewportFor(host::DeviceScreen::Width(), host::DeviceScreen::Height()));
}

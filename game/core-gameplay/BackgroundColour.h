#pragma once
// Gives the game camera the background colour (and gradient) of the current
// level's palette, and fades them over a second to the next palette's at
// each completed level.

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Math.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace host

class BackgroundColour : public host::Component {
public:
    static constexpr float FADE_SECONDS = 1.0f;

    static void Reflect(host::TypeBuilder<BackgroundColour>& type);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void OnLevelComplete();
    // Starts the change to the current level's colour, at once or as a fade.
    void SetColour(bool animate);
    host::Routine Fade(host::Color target, float targetGradient, float duration);

    host::Ref<host::Camera> m_camera;
    host::RoutineHandle m_fade;
    bool m_enabledOnce = false;
    host::Subscription m_subscription;  // reset in OnDestroy
};

/*
 * Keeps the main camera's background in step with the current level's palette. The first enable
 * finds the camera, paints it at once and subscribes to LevelComplete; each event then goes
 * through SetColour, which picks the palette and either writes it directly or starts Fade. At most
 * one fade is kept in m_fade, and a new change stops it before starting its own. The subscription
 * outlasts a disable and ends only with the object.
 */
#include "game/core-gameplay/BackgroundColour.h"

#include <algorithm>
#include <string>

#include "game/core-gameplay/GameplayEvents.h"
#include "game/core-gameplay/ObjectPath.h"
#include "game/framework/palettes/ProjectPaletteManager.h"
#include "game/progression/GameProgressManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Time.h"
#include "host/data/Reflection.h"
#include "host/render/Camera.h"

void BackgroundColour::Reflect(host::TypeBuilder<BackgroundColour>&) {}

void BackgroundColour::OnEnable() {
    // Later enables must not subscribe a second time or repaint over a running fade.
    if (m_enabledOnce)
        return;
    m_enabledOnce = true;
    m_camera = host::Camera::Main();
    SetColour(false);
    m_subscription =
        GameplayEvents::LevelComplete.SubscribeScoped(this, &BackgroundColour::OnLevelComplete);
}

// Lives as long as the game scene, but a later game session in the same
// process must never reach a destroyed one through the hub.
void BackgroundColour::OnDestroy() {
    m_subscription.Reset();
}

void BackgroundColour::OnLevelComplete() {
    SetColour(true);
}

void BackgroundColour::SetColour(bool animate) {
    host::Camera* camera = m_camera.Get();
    if (!camera) {
        host::Log::Error("BackgroundColour of " + QuotedObjectPath(GetGameObject()) +
                             ": there is no main camera to colour",
                         this);
        return;
    }
    // The level is read here, not carried by the event, so progress must already have moved on
    // when LevelComplete is raised for the fade to reach the next palette.
    const int32_t level = OBGameplay::GameProgressManager::CurrentLevel();
    ProjectPaletteManager* palettes = ProjectPaletteManager::Instance();
    host::AssetRef<ProjectPalette> palette = palettes ? palettes->GetPalette(level) : nullptr;
    if (!palette)
        return;  // the manager logged why; the camera keeps its colour
    // A new change takes over from a fade still running.
    StopRoutine(m_fade);
    m_fade = {};
    const float duration = animate ? FADE_SECONDS : 0.0f;
    // LevelComplete can still arrive while the object is inactive; the camera then gets the final
    // look without a routine.
    if (duration <= 0.0f || !GetGameObject().ActiveInHierarchy()) {
        camera->SetBackgroundColor(palette->backgroundColour);
        camera->SetBackgroundGradient(palette->backgroundGradient);
        return;
    }
    m_fade = StartRoutine(Fade(palette->backgroundColour, palette->backgroundGradient, duration));
}

host::Routine BackgroundColour::Fade(host::Color target, float targetGradient, float duration) {
    host::Camera* camera = m_camera.Get();
    if (!camera)
        co_return;
    // Starting from what the camera shows now, not from the old palette, lets a fade that cut off
    // another go on without a jump.
    const host::Color from = camera->BackgroundColor();
    const float fromGradient = camera->BackgroundGradient();
    float timer = 0.0f;
    while (timer < duration) {
        timer += host::Time::DeltaTime();
        // The cap stops a long last frame from overshooting. A quarter second into a one-second
        // fade k is 0.25, so red going from 0.2 to 0.6 stands at 0.3.
        const float k = std::min(timer / duration, 1.0f);
        // The camera may be destroyed between frames, so the reference is resolved again on every
        // pass.
        if (host::Camera* c = m_camera.Get()) {
            c->SetBackgroundColor(
                {from.r + (target.r - from.r) * k, from.g + (target.g - from.g) * k,
                 from.b + (target.b - from.b) * k, from.a + (target.a - from.a) * k});
            c->SetBackgroundGradient(fromGradient + (targetGradient - fromGradient) * k);
        }
        co_await host::next_frame();
    }
    // Writes the exact target, free of rounding left by the interpolation.
    if (host::Camera* c = m_camera.Get()) {
        c->SetBackgroundColor(target);
        c->SetBackgroundGradient(targetGradient);
    }
}

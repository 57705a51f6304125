/*
 * Runs a chain of checks in every late update and plays the click only when all pass: effects
 * enabled, a clip to play, a pointer press in this frame, and a suitable selected control. The
 * audio access and sound list are fetched anew each time, so a missing one means silence for that
 * frame.
 */
#include "game/framework/audio/AudioAutoButton.h"

#include "game/framework/audio/AudioManager.h"
#include "game/framework/audio/AudioSoundList.h"
#include "game/framework/boot/Obran.h"
#include "game/framework/boot/Umbrella.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/platform/PointerInput.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Selectable.h"

namespace OBAudio {

void AudioAutoButton::OnLateUpdate() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    if (!audio || !audio->SFXEnabled())
        return;
    AudioSoundList* list = audio->AudioSoundList();
    if (!list || !list->AutoButton.HasClip())
        return;
    host::Engine& engine = GetGameObject().GetEngine();
    if (!engine.Pointer().GetDown())
        return;
    host::EventSystem* events = engine.UiEvents();
    host::GameObject* selected = events ? events->CurrentSelectedGameObject() : nullptr;
    // With no selection, or a selected object that lacks a Selectable component, the press stays
    // silent.
    if (!selected || !selected->GetComponent<host::Selectable>() ||
        selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG))
        return;
    Obran::PlayOneShotSFX(list->AutoButton, 1.0f, AudioManager::CHANNEL_SFX, 1.0f);
}

}  // namespace OBAudio

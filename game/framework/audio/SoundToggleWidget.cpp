/*
 * Flips the music and effects switches together and shows the matching visual. The state lives in
 * the audio access found through the locator, not in the widget, so the visuals are read back from
 * there at start and after a press.
 */
#include "game/framework/audio/SoundToggleWidget.h"

#include "game/framework/boot/Umbrella.h"
#include "host/core/GameObject.h"
#include "host/data/Reflection.h"

namespace OBGameplay {

void SoundToggleWidget::Reflect(host::TypeBuilder<SoundToggleWidget>& type) {
    type.Field("m_on", &SoundToggleWidget::m_on)
        .Field("m_off", &SoundToggleWidget::m_off)
        .Method("OnPress", &SoundToggleWidget::OnPress);
}

void SoundToggleWidget::OnStart() {
    UpdateVisuals();
}

void SoundToggleWidget::OnPress() {
    if (OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio()) {
        // Taken from the music switch alone: with music on and effects off, a press turns both
        // off.
        const bool on = !audio->MusicEnabled();
        audio->SetMusicEnabled(on);
        audio->SetSFXEnabled(on);
    }
    UpdateVisuals();
}

// With no audio access the widget shows `m_off`. Either visual may be unset and is then skipped.
void SoundToggleWidget::UpdateVisuals() {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    const bool music = audio && audio->MusicEnabled();
    if (host::GameObject* on = m_on.Get())
        on->SetActive(music);
    if (host::GameObject* off = m_off.Get())
        off->SetActive(!music);
}

}  // namespace OBGameplay

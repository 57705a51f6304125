#include "game/framework/ui/PopUpPause.h"

#include <cmath>

#include "game/framework/boot/Umbrella.h"
#include "game/framework/ui/MenuNavigation.h"
#include "host/core/Engine.h"
#include "host/core/GameObject.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/data/Reflection.h"
#include "host/platform/PointerInput.h"
#include "host/ui/Text.h"

namespace OBUserInterface {

void PopUpPause::Reflect(host::TypeBuilder<PopUpPause>& type) {
    type.Field("m_volumeText", &PopUpPause::m_volumeText)
        .Method("OnResumePressed", &PopUpPause::OnResumePressed)
        .Method("OnSettingsPressed", &PopUpPause::OnSettingsPressed)
        .Method("OnQuitPressed", &PopUpPause::OnQuitPressed)
        .Method("OnVolumeDownPressed", &PopUpPause::OnVolumeDownPressed)
        .Method("OnVolumeUpPressed", &PopUpPause::OnVolumeUpPressed)
        .Method("OnClosedPopUpPressed", &PopUpPause::OnClosedPopUpPressed);
}

PopUpPause* PopUpPause::Current() {
    return s_open && !s_open->IsClosing() ? s_open : nullptr;
}

PopUpPause* PopUpPause::Open() {
    if (PopUpPause* open = Current())
        return open;
    // The time scale is taken before the popup exists, so a pause popup that is still
    // closing hands its saved scale on rather than the frozen one.
    const float before = s_open ? s_open->m_timeScaleBefore : host::Time::TimeScale();
    PopUpPause* popup = ShowPopup<PopUpPause>(PREFAB_NAME);
    if (!popup)
        return nullptr;
    popup->m_timeScaleBefore = before;
    s_open = popup;
    // A press in progress belongs to the game behind: it ends here without a release.
    popup->GetGameObject().GetEngine().Pointer().Cancel();
    host::Time::SetTimeScale(0.0f);
    return popup;
}

void PopUpPause::HandleBackKey() {
    if (OBCore::PopUpBase* top = MenuNavigation::TopmostPopup()) {
        if (top->AllowHardBackButtonPress())
            top->OnClosedPopUpPressed();
        return;
    }
    Open();
}

void PopUpPause::OnResumePressed() {
    OnClosedPopUpPressed();
}

void PopUpPause::OnSettingsPressed() {
    ShowPopup<PopUpBase>(SETTINGS_POPUP);
}

void PopUpPause::OnQuitPressed() {
    GetGameObject().GetEngine().RequestQuit();
}

void PopUpPause::OnStart() {
    ShowVolume();
}

std::string PopUpPause::VolumeLabel() {
    const OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    const float volume = audio ? audio->MasterVolume() : 1.0f;
    return std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

void PopUpPause::StepVolume(int steps) {
    OBCore::AudioAccess* audio = OBCore::Umbrella::Instance().Audio();
    if (!audio)
        return;
    // Whole steps from the nearest step, so repeated presses land on 0% and 100% exactly.
    const float at = std::round(audio->MasterVolume() / VOLUME_STEP);
    audio->SetMasterVolume((at + static_cast<float>(steps)) * VOLUME_STEP);
    ShowVolume();
}

void PopUpPause::ShowVolume() {
    if (host::Text* text = m_volumeText.Get())
        text->SetText(VolumeLabel());
}

void PopUpPause::OnDestroy() {
    if (s_open == this) {
        s_open = nullptr;
        host::Time::SetTimeScale(m_timeScaleBefore);
    }
    PopUpBase::OnDestroy();
}

}  // namespace OBUserInterface

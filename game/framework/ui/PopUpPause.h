#pragma once
// The pause popup of the desktop game: resume, settings, the master volume
// (in steps of VOLUME_STEP, stored by the audio manager) and quit. While it is
// open the game stands still (time scale 0; its own animations run on real
// time). The back key (Escape) closes the topmost popup, and opens this one
// when none is open; the app going away opens it too, so the player comes
// back to a paused game.

#include "game/framework/ui/PopUpBase.h"

#include <string>

#include "host/core/Ref.h"

namespace host {
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBUserInterface {

class PopUpPause : public OBCore::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpPause";
    static constexpr const char* SETTINGS_POPUP = "Prefabs/Popups/PopUpSettings";
    static constexpr float VOLUME_STEP = 0.1f;

    static void Reflect(host::TypeBuilder<PopUpPause>& type);

    // Shows the popup unless one is open already; the open one, or none (logged) when it
    // cannot be shown.
    static PopUpPause* Open();
    // The open pause popup (not closing), or none.
    static PopUpPause* Current();
    // The back key: closes the topmost popup that allows it, else opens the pause popup.
    static void HandleBackKey();
    // The app went away: the pause popup is shown for the player's return.
    static void HandleAppAway() { Open(); }

    // Button handlers bound in the template.
    void OnResumePressed();
    void OnSettingsPressed();
    void OnQuitPressed();
    void OnVolumeDownPressed() { StepVolume(-1); }
    void OnVolumeUpPressed() { StepVolume(+1); }

    // The volume label's text for the current master volume ("70%").
    static std::string VolumeLabel();

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void StepVolume(int steps);
    void ShowVolume();

    host::Ref<host::Text> m_volumeText;
    static inline PopUpPause* s_open = nullptr;
    float m_timeScaleBefore = 1.0f;
};

}  // namespace OBUserInterface

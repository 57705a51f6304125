#pragma once
// The settings popup: switches sound effects, music, reduced motion and
// haptics on and off, each drawn as a toggle whose look follows its
// UIAnimator's states. The start screen's settings button and the pause
// popup open it from PREFAB_NAME. The sound toggle changes effects only and
// the music toggle music only (both in the audio bucket); reduced motion is
// the device bucket's comfort switch, which the game reads to leave out
// screen shakes. On a device without haptics the haptics toggle stays
// hidden. The feedback and privacy-policy buttons of the template are hidden.

#include "game/framework/ui/PopUpBase.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBCore {
class UIAnimator;
}

namespace OBUserInterface {

class PopUpSettings : public OBCore::PopUpBase {
public:
    static constexpr const char* PREFAB_NAME = "Prefabs/Popups/PopUpSettings";
    static constexpr const char* ANIM_ON = "On";
    static constexpr const char* ANIM_OFF = "Off";
    static constexpr const char* ANIM_SLIDEON = "SlideOn";
    static constexpr const char* ANIM_SLIDEOFF = "SlideOff";

    static void Reflect(host::TypeBuilder<PopUpSettings>& type);

    // Button handlers bound in the template.
    void OnSoundTogglePressed();
    void OnMusicTogglePressed();
    void OnReducedMotionTogglePressed();
    void OnHapticTogglePressed();
    void OnClosePressed();
    // Without a network the info popup tells the player so; no mail is composed.
    void OnEmailPressed();
    void OnPrivacyPolicyPressed() {}

    // Redraw the toggles at rest from the current switches.
    void ConfigureSound();
    void ConfigureMusic();
    void ConfigureReducedMotion();
    void ConfigureHaptic();

    // The stored reduced-motion switch (device bucket, 1 on); off when there is no store.
    static bool ReducedMotion();

    // The editor fields, for popups built in code.
    OBCore::UIAnimator* GetSoundToggle() const { return m_soundToggle.Get(); }
    OBCore::UIAnimator* GetMusicToggle() const { return m_musicToggle.Get(); }
    OBCore::UIAnimator* GetReducedMotionToggle() const { return m_reducedMotionToggle.Get(); }
    OBCore::UIAnimator* GetHapticToggle() const { return m_hapticToggle.Get(); }
    host::GameObject* GetHapticToggleGroup() const { return m_hapticToggleGroup.Get(); }

protected:
    void OnStart() override;

private:
    host::Ref<OBCore::UIAnimator> m_soundToggle;
    host::Ref<OBCore::UIAnimator> m_musicToggle;
    host::Ref<OBCore::UIAnimator> m_reducedMotionToggle;
    host::Ref<host::GameObject> m_hapticToggleGroup;
    host::Ref<OBCore::UIAnimator> m_hapticToggle;
    host::Ref<host::GameObject> m_feedbackButton;
    host::Ref<host::GameObject> m_privacyPolicyButton;
};

}  // namespace OBUserInterface

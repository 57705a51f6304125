#pragma once
// Plays the sound list's AutoButton click, as a one-shot on the effects
// channel, whenever a press lands on a selectable UI control (a button).
// Controls tagged DONT_TRIGGER_AUTO_SOUND_TAG play their own sound instead.
// One lives on a persistent object of the boot scene.

#include "game/framework/boot/BaseBehaviour.h"

namespace OBAudio {

class AudioAutoButton : public OBCore::BaseBehaviour {
public:
    static constexpr const char* DONT_TRIGGER_AUTO_SOUND_TAG = "DontTriggerAutoButtonSound";

protected:
    // After every frame step, so the press of this frame has selected its control.
    void OnLateUpdate() override;
};

}  // namespace OBAudio

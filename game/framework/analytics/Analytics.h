#pragma once
// Start-up of the app's outside reporting: fixes the frame rate at 60, starts
// the social network's SDK (reporting an app activation once it is ready and
// at every resume) and the gameplay-statistics SDK. Placed on a boot scene object
// that the boot switches on, so it runs before the first frame.

#include "host/core/Component.h"

namespace OBGameplay {

class Analytics : public host::Component {
public:
    static constexpr int TARGET_FRAME_RATE = 60;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnAppPause(bool paused) override;

private:
    // Completion of the social SDK's initialisation.
    static void InitCallback();
};

}  // namespace OBGameplay

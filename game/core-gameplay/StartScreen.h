#pragma once
// The first screen: the level to be played and "tap to play". A press on the
// touch surface starts the game; the same press starts the animal's charge.
// When progress cannot be saved in this run, a short notice says so.

#include "game/core-gameplay/TouchArea.h"
#include "game/framework/ui/Screen.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {
class Text;
}

class StartScreen : public OBUserInterface::Screen {
public:
    static void Reflect(host::TypeBuilder<StartScreen>& type);
    // Replaces this screen with the game screen.
    void StartGame();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnInput(TouchArea::PressType press);

    host::Ref<host::Text> m_title;
    host::Ref<host::Text> m_saveNotice;  // optional
    host::Subscription m_subscription;   // reset in OnDestroy
};

#pragma once
// The screen during play: the level bar, a hint that explains hold and
// release (hidden on the first release) and the level-complete pop.

#include <string>

#include "game/core-gameplay/TouchArea.h"
#include "game/framework/ui/Screen.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Text;
}  // namespace host
namespace OBCore {
class UIAnimator;
}

class GameScreen : public OBUserInterface::Screen {
public:
    static constexpr const char* ANIM_LEVELCOMPLETEPOP = "LevelCompletePop";

    static void Reflect(host::TypeBuilder<GameScreen>& type);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnInput(TouchArea::PressType press);
    void OnLevelComplete();

    host::Ref<OBCore::UIAnimator> m_levelCOmpleteANimator;
    host::Ref<host::Text> m_levelCompleteText;
    host::Ref<host::GameObject> m_fute;
    host::SubscriptionList m_subscriptions;  // reset in OnDestroy
};

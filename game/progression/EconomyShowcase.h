#pragma once
// The economy showcase's control panel: the button handlers that pay into and
// spend from the bank, add to a resource, score, end a game and award XP, and
// a status line that says what each press did. It registers the showcased
// resource when it is created, so it sits before the resource widgets in the
// boot's execution order.

#include <cstdint>
#include <string>
#include "host/core/Event.h"

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class EconomyShowcase : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<EconomyShowcase>& type);

    void AddCoins(int32_t amount);
    // Refused, with a word on the status line, when the bank cannot afford it.
    void SpendCoins(int32_t cost);
    void AddResource(int32_t amount);
    void AddScore(int32_t amount);
    // Shows the game-over records (the widget there folds the score into
    // them), then starts a fresh game on the score panel.
    void EndGame();
    void GiveXP(int32_t amount);

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void SetStatus(const std::string& text);
    void ShowXP();
    host::Routine RestartScorePanel();

    std::string m_resource = "gems";
    std::string m_resourceName = "gems";
    host::Ref<host::GameObject> m_scorePanel;
    host::Ref<host::GameObject> m_gameOverPanel;
    host::Ref<host::GameObject> m_gameOverHint;
    host::Ref<host::Text> m_status;
    host::Ref<host::Text> m_xpText;

    host::Subscription m_levelUpSubscription;  // reset in OnDestroy
    host::Subscription m_xpSubscription;       // reset in OnDestroy
};

}  // namespace OBGameplay

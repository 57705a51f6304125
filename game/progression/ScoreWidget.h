#pragma once
// Shows the score manager's numbers on a start, game or game-over screen. On
// the game screen the score label follows every change; on the game-over
// screen the widget ends the game (folds the score into the records), shows
// the new-record or session-best tag and plays the record sound once for a
// new all-time best. Each set-up runs when the widget starts and again each
// time it is enabled after that.

#include <cstdint>
#include <string>
#include <vector>
#include "host/core/Event.h"

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"

namespace host {
class GameObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

class ScoreWidget : public OBCore::BaseBehaviour {
public:
    enum class TYPE : int32_t { START = 0, GAME = 1, GAMEOVER = 2 };

    static void Reflect(host::TypeBuilder<ScoreWidget>& type);

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void SetUp();
    void SetUpGameOver();
    void Show(const host::Ref<host::Text>& label, int value) const;

    TYPE m_where = TYPE::START;
    host::Ref<host::Text> m_score;
    host::Ref<host::Text> m_bestScore;
    host::Ref<host::Text> m_sessionBestScore;
    std::string m_suffix;
    bool m_useUpdatedRecords = false;
    host::Ref<host::GameObject> m_bestTag;
    host::Ref<host::GameObject> m_dailyBestTag;
    std::vector<host::Ref<host::GameObject>> m_toDisableOnBest;
    std::vector<host::Ref<host::GameObject>> m_toDisableOnSessionBest;

    bool m_started = false;
    host::Subscription m_scoreSubscription;      // reset in OnDestroy
    host::Subscription m_placementSubscription;  // reset in OnDestroy
};

}  // namespace OBGameplay

#pragma once
// The level bar of the game screen: a fill that eases forward with every
// landing, a pip between each two gates, and the numbers of the level being
// played and of the next one at its ends. At a level's end it fills up and
// is rebuilt for the new level.

#include <cstdint>

#include "host/core/Component.h"
#include "host/core/Event.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class GameObject;
class Image;
class Text;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace host
class Gate;

class LevelUi : public host::Component {
public:
    // Seconds the fill takes to ease to a new value.
    static constexpr float FILL_SECONDS = 0.3f;

    // The pieces of the bar, as the game screen's template names them.
    struct Parts {
        host::Ref<host::GameObject> pipModel;
        host::Ref<host::Transform> pipContainer;
        host::Ref<host::Image> progressBar;
        host::Ref<host::Text> textA;
        host::Ref<host::Text> textB;
    };

    static void Reflect(host::TypeBuilder<LevelUi>& type);

    void SetParts(const Parts& parts);
    // Clears the pips and lays the bar out for the level being played.
    void Rebuild();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Gates of the level being played, and landings counted in it.
    virtual int32_t GateCount() const;
    virtual int32_t CurrentGate() const;

private:
    void OnLanded(Gate* gate);
    void OnLevelComplete();
    void StartFill(bool levelComplete);
    host::Routine Fill(bool levelComplete);
    float Progress() const;

    host::Ref<host::GameObject> m_pipModel;
    host::Ref<host::Transform> m_pipContainer;
    host::Ref<host::Image> m_progressBar;
    host::Ref<host::Text> m_textA;
    host::Ref<host::Text> m_textB;
    bool m_enabledOnce = false;
    host::SubscriptionList m_subscriptions;  // reset in OnDestroy
};

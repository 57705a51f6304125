#pragma once
// Shows the experience manager's state: the current and next level numbers
// (counted from 1, between a prefix and a suffix) and an XP bar that eases
// toward each new progress value and snaps when it falls.

#include <cstdint>
#include <string>
#include "host/core/Event.h"

#include "game/framework/boot/BaseBehaviour.h"
#include "host/core/Ref.h"
#include "host/core/Routine.h"

namespace host {
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

// The float comparison the bar uses: the difference is below one millionth of
// the larger magnitude, with a floor of 8 times the smallest float.
bool ApproximatelyEqual(float a, float b);

class ExperienceWidget : public OBCore::BaseBehaviour {
public:
    static void Reflect(host::TypeBuilder<ExperienceWidget>& type);

    // Shows `newValue` at once, or (animate) lets the bar move there from the
    // previous target; an animated call with the value already targeted
    // leaves the bar where it is.
    void SetValue(float newValue, bool animate);

    float Value() const { return m_value; }
    float FollowValue() const { return m_followValue; }

protected:
    void OnCreate() override;
    // Restarts the bar after its object was hidden (which stops it).
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Initialise();
    void HandleLevelUp(int level, int reward);
    void HandleXPChanged(float value);
    void ShowFill(float value);
    void StartBar();
    host::Routine Bar();

    host::Ref<host::Text> m_levelText;
    host::Ref<host::Text> m_nextLevelText;
    host::Ref<host::Image> m_progressImage;
    std::string m_prefix;
    std::string m_suffix;
    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;
    float m_value = 0;
    float m_followValue = 0;

    host::Subscription m_levelUpSubscription;  // reset in OnDestroy
    host::Subscription m_xpSubscription;       // reset in OnDestroy
    host::RoutineHandle m_bar;
    bool m_barStarted = false;
};

}  // namespace OBGameplay

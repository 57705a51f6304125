/*
 * Draws level numbers and an eased XP bar from the manager's two events. m_value is the target and
 * m_followValue the point the bar has reached; SetValue moves the target, and the Bar routine
 * repeatedly closes the gap. A level-up redraws everything at once through Initialise, while a
 * plain XP change is animated. OnCreate checks the speed before it starts the routine that divides
 * by it.
 */
#include "game/progression/ExperienceWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/progression/ExperienceManager.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"

namespace OBGameplay {

bool ApproximatelyEqual(float a, float b) {
    // The floor matters near zero: for 0 and 0 the relative part is 0, and the strict comparison
    // below would call them different.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::fabs(b - a) < tolerance;
}

void ExperienceWidget::Reflect(host::TypeBuilder<ExperienceWidget>& type) {
    type.Field("m_levelText", &ExperienceWidget::m_levelText)
        .Field("m_nextLevelText", &ExperienceWidget::m_nextLevelText)
        .Field("m_progressImage", &ExperienceWidget::m_progressImage)
        .Field("m_prefix", &ExperienceWidget::m_prefix)
        .Field("m_suffix", &ExperienceWidget::m_suffix)
        .Field("m_valueInterpSpeed", &ExperienceWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ExperienceWidget::m_valueDelay)
        .Field("m_stepValue", &ExperienceWidget::m_stepValue)
        .Field("m_value", &ExperienceWidget::m_value)
        .Field("m_followValue", &ExperienceWidget::m_followValue);
}

void ExperienceWidget::OnCreate() {
    // Bar divides the remaining distance by this number, so 0 or a negative value would break the
    // easing. At 1 the bar covers the whole distance in one step.
    if (m_valueInterpSpeed < 1) {
        host::Log::Error("ExperienceWidget on \"" + GetGameObject().GetName() +
                             "\": m_valueInterpSpeed " + std::to_string(m_valueInterpSpeed) +
                             " must be at least 1; using 1",
                         this);
        m_valueInterpSpeed = 1;
    }
    m_levelUpSubscription = ExperienceManager::LevelUp.SubscribeScoped(
        [this](int level, int reward) { HandleLevelUp(level, reward); });
    m_xpSubscription = ExperienceManager::XPChanged.SubscribeScoped(
        [this](float value) { HandleXPChanged(value); });
    Initialise();
    StartBar();
}

void ExperienceWidget::OnEnable() {
    // Before OnCreate has started the bar this does nothing, so the routine cannot run with an
    // unchecked speed.
    if (m_barStarted)
        StartBar();
}

void ExperienceWidget::OnDestroy() {
    // Both callbacks capture this, so they have to be gone before the widget is.
    m_levelUpSubscription.Reset();
    m_xpSubscription.Reset();
    BaseBehaviour::OnDestroy();
}

void ExperienceWidget::Initialise() {
    const ExperienceManager* manager = ExperienceManager::Instance();
    const int level = manager ? manager->Level() : 0;
    // Shown counting from 1.
    if (host::Text* text = m_levelText.Get())
        text->SetText(m_prefix + " " + std::to_string(level + 1) + " " + m_suffix);
    if (host::Text* text = m_nextLevelText.Get())
        text->SetText(m_prefix + " " + std::to_string(level + 2) + " " + m_suffix);
    m_value = manager ? manager->CurrentXPNormalized() : 0.0f;
    SetValue(m_value, false);
}

void ExperienceWidget::HandleLevelUp(int /*level*/, int /*reward*/) {
    Initialise();
}

void ExperienceWidget::HandleXPChanged(float value) {
    SetValue(value, true);
}

void ExperienceWidget::SetValue(float newValue, bool animate) {
    float shown = newValue;
    if (!animate) {
        m_followValue = newValue;
    } else if (ApproximatelyEqual(newValue, m_value)) {
        // After a level-up the manager sends XPChanged with the value Initialise has just shown;
        // this branch keeps the bar still for it.
        shown = m_followValue;
    } else {
        // The bar restarts from the previous target.
        shown = m_value;
        // If the bar is at 0.3 on its way to 0.5 and 0.8 arrives, it jumps to 0.5 and eases on
        // from there.
        m_followValue = m_value;
    }
    m_value = newValue;
    ShowFill(shown);
}

void ExperienceWidget::ShowFill(float value) {
    if (host::Image* image = m_progressImage.Get())
        image->SetFillAmount(value);
}

void ExperienceWidget::StartBar() {
    m_barStarted = true;
    // A second routine would advance m_followValue twice per delay, so a running one is kept.
    if (!IsRoutineRunning(m_bar))
        m_bar = StartRoutine(Bar());
}

host::Routine ExperienceWidget::Bar() {
    while (true) {
        const float diff = m_value - m_followValue;
        float shown = m_value;
        // A fall of the bar, or a rise within one step, lands at once.
        if (!ApproximatelyEqual(m_followValue, m_value) && diff >= m_stepValue) {
            // Each step covers a fraction of what remains, but at least m_stepValue, so the bar
            // slows down without crawling. With the default speed 4 and step 0.02, a rise from 0
            // to 1 shows 0.25, then 0.4375; with 0.05 left, a quarter would be 0.0125, so it moves
            // 0.02 instead. Neither candidate exceeds the remaining rise, so the target is not
            // overshot.
            const float step = std::max(diff / static_cast<float>(m_valueInterpSpeed), m_stepValue);
            shown = m_followValue + step;
        }
        m_followValue = shown;
        ShowFill(shown);
        // The loop has no exit: once settled it keeps writing the same fill, ready for the next
        // target.
        co_await host::wait_seconds(m_valueDelay);
    }
}

}  // namespace OBGameplay

/*
 * Binds one resource's value to the rolling counter of the base class. OnCreate subscribes to
 * value changes, shows the current value without a roll and starts the counter; later changes set
 * a new target, and the base calls ShowNumber back for each number on the way.
 */
#include "game/progression/ResourcesWidget.h"

#include "game/progression/ResourcesManager.h"
#include "host/core/Log.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

std::string GroupedDigits(int64_t value) {
    // The magnitude in unsigned arithmetic, so the lowest value has one too.
    const uint64_t magnitude =
        value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so groups form from the right: in "12345" the comma
        // falls at i = 2, where three remain. Skipping i = 0 keeps "123" from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

void ResourcesWidget::Reflect(host::TypeBuilder<ResourcesWidget>& type) {
    type.Field("m_currentValue", &ResourcesWidget::m_currentValue)
        .Field("m_resourcePrefix", &ResourcesWidget::m_resourcePrefix)
        .Field("m_resourceSuffix", &ResourcesWidget::m_resourceSuffix)
        .Field("m_valueInterpSpeed", &ResourcesWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ResourcesWidget::m_valueDelay)
        .Field("m_value", &ResourcesWidget::m_value)
        .Field("m_followValue", &ResourcesWidget::m_followValue)
        .Field("m_resource", &ResourcesWidget::m_resource);
}

void ResourcesWidget::OnCreate() {
    if (m_valueInterpSpeed < 1) {
        // A speed of 0 would divide by zero, a negative one roll away forever.
        host::Log::Error("ResourcesWidget on \"" + GetGameObject().GetName() +
                             "\": m_valueInterpSpeed " + std::to_string(m_valueInterpSpeed) +
                             " must be at least 1; using 1",
                         this);
        m_valueInterpSpeed = 1;
    }
    m_subscription = ResourcesManager::ResourceValueChanged.SubscribeScoped(
        [this](const std::string& id, int64_t value) { OnResourceValueChanged(id, value); });
    const ResourcesManager* manager = ResourcesManager::Instance();
    m_value = manager ? manager->GetResource(m_resource) : 0;
    // Sets shown and target value alike, so the counter starts idle instead of rolling up from 0.
    SetValue(m_value, false);
    StartCounter();
}

void ResourcesWidget::OnDestroy() {
    // The callback captures `this`, so it must be gone before the widget is.
    m_subscription.Reset();
    RollingCounterWidget::OnDestroy();
}

void ResourcesWidget::OnResourceValueChanged(const std::string& resourceId, int64_t newValue) {
    // The event carries changes of other resources too. A change during a roll restarts it from
    // the old target: on the way from 100 to 200, a new 300 makes the label jump to 200 first.
    if (resourceId == m_resource)
        SetValue(newValue, true);
}

void ResourcesWidget::ShowNumber(int64_t value) {
    if (host::Text* label = m_currentValue.Get())
        label->SetText(m_resourcePrefix + GroupedDigits(value) + m_resourceSuffix);
}

}  // namespace OBGameplay

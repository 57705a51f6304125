#pragma once
// Shows one registered resource as a rolling counter, the number with group
// separators ("12,345") between a prefix and a suffix. Its resource must be
// registered before the widget is created.

#include <cstdint>
#include <string>
#include "host/core/Event.h"

#include "game/progression/RollingCounterWidget.h"
#include "host/core/Ref.h"

namespace host {
class Text;
template <class T>
class TypeBuilder;
}  // namespace host

namespace OBGameplay {

// `value` in decimal with a comma between each group of three digits.
std::string GroupedDigits(int64_t value);

class ResourcesWidget : public RollingCounterWidget {
public:
    static void Reflect(host::TypeBuilder<ResourcesWidget>& type);

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void ShowNumber(int64_t value) override;

private:
    void OnResourceValueChanged(const std::string& resourceId, int64_t newValue);

    host::Ref<host::Text> m_currentValue;
    std::string m_resourcePrefix;
    std::string m_resourceSuffix;
    std::string m_resource;
    host::Subscription m_subscription;  // reset in OnDestroy
};

}  // namespace OBGameplay

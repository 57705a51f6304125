#pragma once
// Shows the coin balance of the bank as a rolling counter: plain decimal
// digits between a prefix and a suffix.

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

class CoinWidget : public RollingCounterWidget {
public:
    static void Reflect(host::TypeBuilder<CoinWidget>& type);

protected:
    // Shows the balance at once, follows every later change, and raises the
    // speed to at least 1.
    void OnStart() override;
    void OnDestroy() override;
    void ShowNumber(int64_t value) override;

private:
    host::Ref<host::Text> m_currentMoney;
    std::string m_currencyPrefix;
    std::string m_currencySuffix;
    host::Subscription m_subscription;  // reset in OnDestroy
};

}  // namespace OBGameplay

/*
 * Feeds bank balance changes into the inherited rolling counter, which hands back numbers to write
 * between the prefix and suffix.
 */
#include "game/progression/CoinWidget.h"

#include <algorithm>
#include <string>

#include "game/progression/SimpleBank.h"
#include "host/data/Reflection.h"
#include "host/ui/Text.h"

namespace OBGameplay {

void CoinWidget::Reflect(host::TypeBuilder<CoinWidget>& type) {
    type.Field("m_currentMoney", &CoinWidget::m_currentMoney)
        .Field("m_currencyPrefix", &CoinWidget::m_currencyPrefix)
        .Field("m_currencySuffix", &CoinWidget::m_currencySuffix)
        .Field("m_valueInterpSpeed", &CoinWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &CoinWidget::m_valueDelay)
        .Field("m_value", &CoinWidget::m_value)
        .Field("m_followValue", &CoinWidget::m_followValue);
}

void CoinWidget::OnStart() {
    // Subscribing comes before the balance is read below, and the handler captures this, so the
    // subscription must not outlive the widget.
    m_subscription = SimpleBank::MoneyValueChanged.SubscribeScoped(
        [this](int64_t money) { SetValue(money, true); });
    const SimpleBank* bank = SimpleBank::Instance();
    // Without a bank the counter starts from 0.
    SetValue(bank ? bank->Money() : 0, false);
    StartCounter();
    m_valueInterpSpeed = std::max(m_valueInterpSpeed, 1);
}

void CoinWidget::OnDestroy() {
    m_subscription.Reset();
    RollingCounterWidget::OnDestroy();
}

void CoinWidget::ShowNumber(int64_t value) {
    // An unset label skips the write; with prefix "$" and an empty suffix, 1500 shows as "$1500",
    // without digit grouping.
    if (host::Text* label = m_currentMoney.Get())
        label->SetText(m_currencyPrefix + std::to_string(value) + m_currencySuffix);
}

}  // namespace OBGameplay

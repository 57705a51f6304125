#include "game/progression/SimpleBank.h"

#include <optional>
#include <string>

#include "game/framework/boot/Obran.h"
#include "game/progression/PreferencesExtension.h"
#include "game/progression/SaturatingMath.h"
#include "host/core/Log.h"

namespace OBGameplay {

void SimpleBank::Init() {
    m_money = Obran::GetLong(MONEY_KEY, 0);
    // The store reads text that is not an integer as 0 without a word; say so,
    // so a damaged balance is seen rather than silently reset.
    const std::string text = Obran::GetString(MONEY_KEY, "");
    if (!text.empty() && !PreferencesExtension::ParseLong(text)) {
        host::Log::Error("SimpleBank: the saved \"" + std::string(MONEY_KEY) + "\" \"" +
                         text.substr(0, 40) +
                         "\" is not a 64-bit integer; the balance starts at 0");
        m_money = 0;
    }
    MoneyValueChanged.Send(m_money);
}

void SimpleBank::AddMoney(int64_t money) {
    m_money = SaturatingAdd(m_money, money);
    Store();
}

void SimpleBank::OverrideMoney(int64_t money) {
    m_money = money;
    Store();
}

bool SimpleBank::Purchase(int64_t cost) {
    if (m_money < cost)
        return false;
    m_money = SaturatingSub(m_money, cost);
    Store();
    return true;
}

void SimpleBank::Store() {
    Obran::SetLong(MONEY_KEY, m_money);
    MoneyValueChanged.Send(m_money);
}

}  // namespace OBGameplay

#pragma once
// The player's coin balance, kept in the save store. The offline-earnings
// popup pays into it and upgrade buttons spend from it; coin widgets show it.

#include <cstdint>

#include "game/framework/boot/CoreEvents.h"
#include "game/framework/boot/MonoSingleton.h"

namespace OBGameplay {

class SimpleBank : public OBCore::MonoSingleton<SimpleBank> {
public:
    // Save key of the balance (no sub-key).
    static constexpr const char* MONEY_KEY = "simple_bank_money";

    // Receives the new balance after every change, and once from Init.
    static inline OBCore::EventList<int64_t> MoneyValueChanged;

    int64_t Money() const { return m_money; }

    // Loads the balance from the store (0 when absent; 0 with a logged error
    // when the stored text is not a 64-bit integer) and announces it.
    void Init() override;
    // Adds `money` (negative amounts take away); stores and announces the result.
    void AddMoney(int64_t money);
    // Sets the balance; stores and announces it.
    void OverrideMoney(int64_t money);
    // Takes `cost` when the balance covers it; false, with nothing changed, otherwise.
    bool Purchase(int64_t cost);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

private:
    void Store();

    int64_t m_money = 0;
};

}  // namespace OBGameplay

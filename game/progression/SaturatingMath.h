#pragma once
// Sums and differences of balances, scores and XP that stop at the limits of
// their type instead of wrapping round: a balance pushed past the largest
// value stays the largest value, never turns into a debt.

#include <cstdint>
#include <limits>
#include <type_traits>

namespace OBGameplay {

template <class T>
T SaturatingAdd(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <class T>
T SaturatingSub(T a, T b) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T difference;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace OBGameplay

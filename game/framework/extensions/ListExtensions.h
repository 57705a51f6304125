#pragma once
// List helpers of the framework over the shared random generator: a shuffle
// that moves every element, and a random pick. Both draw from host::Random,
// so a seeded run gives the same results every time.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "host/core/Random.h"

namespace OBCore::Extensions {

namespace ListExtensions {

// Shuffles `list` in place. Each step swaps the last unvisited element with
// one drawn from those before it (never with itself), so the result is one
// cycle through every position: no element stays where it was, and a list
// of two always comes out swapped. Draws count - 1 values from host::Random.
template <class T>
void Shuffle(std::vector<T>& list) {
    using std::swap;
    int32_t n = static_cast<int32_t>(list.size());
    while (n - 1 > 0) {
        n -= 1;
        const int32_t k = host::Random::Range(0, n);
        swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

// A copy of an element at an index drawn from [0, count); none for an empty
// list (and then nothing is drawn).
template <class T>
std::optional<T> GetRandom(const std::vector<T>& list) {
    if (list.empty())
        return std::nullopt;
    const int32_t index = host::Random::Range(0, static_cast<int32_t>(list.size()));
    return list[static_cast<size_t>(index)];
}

}  // namespace ListExtensions

}  // namespace OBCore::Extensions

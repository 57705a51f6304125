#pragma once
// Appending on a hot path: the usual append is inline, and growing the
// storage is a call of its own, so that the caller keeps few registers.

#include <utility>
#include <vector>

namespace host {

template <class T, class U>
[[gnu::noinline]] void PushBackGrowing(std::vector<T>& items, U&& item) {
    items.push_back(std::forward<U>(item));
}

template <class T, class U>
inline void PushBackGrowthApart(std::vector<T>& items, U&& item) {
    if (items.size() != items.capacity()) {
        items.push_back(std::forward<U>(item));
    } else {
        PushBackGrowing(items, std::forward<U>(item));
    }
}

}  // namespace host

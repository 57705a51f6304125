#pragma once
// Weak reference to a game object or component. Reads as none once the target
// is destroyed, so game code never holds a dangling pointer.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "host/core/Object.h"

namespace host {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        m_ptr = target;
        m_control = target ? static_cast<const Object*>(target)->Control() : nullptr;
    }
    // The target, or nullptr when none was set or it has been destroyed.
    T* Get() const { return (m_control && m_control->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // True when a target was set and has since been destroyed.
    bool IsDangling() const { return m_control && !m_control->alive; }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<ObjectControl> m_control;
};

}  // namespace host

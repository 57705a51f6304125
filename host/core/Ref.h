#pragma once
// Weak reference to a game object or component. Reads as none once the target
// is destroyed, so game code never holds a dangling pointer. Main thread only,
// like the objects themselves.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "host/core/Object.h"

namespace host {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(const Ref& other) : m_ptr(other.m_ptr), m_control(other.m_control) {
        if (m_control)
            m_control->Hold();
    }
    Ref(Ref&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr)),
          m_control(std::exchange(other.m_control, nullptr)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }
    Ref& operator=(const Ref& other) {
        T* const ptr = other.m_ptr;
        ObjectControl* const control = other.m_control;
        if (control)
            control->Hold();  // before letting go: `other` may be this
        Drop();
        m_ptr = ptr;
        m_control = control;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Drop();
            m_ptr = std::exchange(other.m_ptr, nullptr);
            m_control = std::exchange(other.m_control, nullptr);
        }
        return *this;
    }
    ~Ref() { Drop(); }

    void Reset(T* target = nullptr) {
        ObjectControl* control = target ? static_cast<const Object*>(target)->Control() : nullptr;
        if (control)
            control->Hold();
        Drop();
        m_ptr = target;
        m_control = control;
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
    void Drop() {
        if (m_control)
            m_control->Release();
        m_control = nullptr;
        m_ptr = nullptr;
    }

    T* m_ptr = nullptr;
    ObjectControl* m_control = nullptr;
};

}  // namespace host

#pragma once
// Base of everything the host owns and game code refers to: game objects and
// components. Each has an instance id and a control block that outlives it, so
// weak references can tell that their target is gone.

#include <cstdint>
#include <memory>
#include <string>

namespace host {

// Shared between an object and the weak references to it; `alive` turns false
// the moment the object is destroyed (immediately or at the end of the frame).
struct ObjectControl {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per process run, never reused; rises with creation order.
    int64_t GetInstanceID() const { return m_instanceId; }
    virtual const std::string& GetName() const = 0;
    // False once the object was destroyed (its memory may live until frame end).
    bool IsAlive() const { return m_control->alive; }
    const std::shared_ptr<ObjectControl>& Control() const { return m_control; }

protected:
    void MarkDead() { m_control->alive = false; }

private:
    int64_t m_instanceId;
    std::shared_ptr<ObjectControl> m_control;
};

}  // namespace host

#pragma once
// Base of everything the host owns and game code refers to: game objects and
// components. Each has an instance id and a control block that outlives it, so
// weak references can tell that their target is gone.

#include <cstdint>
#include <string>

namespace host {

// Shared between an object and the weak references to it; `alive` turns false
// the moment the object is destroyed (immediately or at the end of the frame).
// Counted by hand and kept in a pool, without atomics: objects and their
// references belong to the main thread, and a level makes hundreds of them.
struct ObjectControl {
    uint32_t holders = 1;  // the object while it lives, and each reference
    bool alive = true;
    ObjectControl* nextFree = nullptr;

    // A fresh block held once (by the object that asks).
    static ObjectControl* Acquire();
    void Hold() { ++holders; }
    // Drops one holder; the last one returns the block to the pool.
    void Release() {
        if (--holders == 0)
            Recycle(this);
    }

private:
    static void Recycle(ObjectControl* block);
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
    ObjectControl* Control() const { return m_control; }

protected:
    void MarkDead() { m_control->alive = false; }

private:
    int64_t m_instanceId;
    ObjectControl* m_control;
};

}  // namespace host

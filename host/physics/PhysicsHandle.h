#pragma once
// How physics components name their entries in the PhysicsWorld: a handle is
// the index of a slot in one of the world's tables, the generation of that
// slot when the handle was handed out, and the world that handed it out. The
// components hold nothing else of the world: no Box2D object, no pointer.
//
// A slot is handed out when a component joins the world (its enable call) and
// freed when it leaves (its disable call); freeing gives the slot a new
// generation. A handle kept past that is stale: the world resolves it to
// none and never reaches the slot's old contents, even once the slot holds
// another component. Passing a world a handle of another world is a
// programmer error (checked, see host/core/Check.h).

#include <cstdint>

namespace host {

template <class Tag>
struct PhysicsHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    uint32_t world = 0;  // the issuing world's id; 0 for no handle

    bool IsNone() const { return world == 0; }
    bool operator==(const PhysicsHandle&) const = default;
};

// A Rigidbody's entry in its world.
using BodyHandle = PhysicsHandle<struct BodyHandleTag>;
// A Collider's entry in its world.
using ColliderHandle = PhysicsHandle<struct ColliderHandleTag>;

}  // namespace host

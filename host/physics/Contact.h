#pragma once
// What a contact call tells its receiver. The world fills one per receiving
// side after a step; pointers are valid for the duration of the call only
// (keep a Ref to hold on to anything).

#include "host/core/Math.h"

namespace host {

class Collider;
class GameObject;
class Rigidbody;

struct ContactInfo {
    Collider* thisCollider = nullptr;   // the receiver's own collider in the pair
    Collider* other = nullptr;          // the collider touched
    GameObject* otherObject = nullptr;  // the object the other collider sits on
    Rigidbody* otherBody = nullptr;     // the body the other collider belongs to, if any
    Vector3 normal;                     // unit, pointing from the other collider towards this one
    Vector3 points[2];                  // world contact points (z is 0)
    int pointCount = 0;                 // 1 or 2
};

}  // namespace host

#pragma once
// What onCollisionEnter2D receives. Each side of a contact gets its own copy, seen
// from that side: `collider` is always the other one.
#include "platform/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct Collision2D {
    Collider2D* collider = nullptr;     // the other object's collider
    Collider2D* ownCollider = nullptr;  // the collider of the receiving object that was touched
    SceneObject* object = nullptr;      // the other object
    Rigidbody2D* rigidbody = nullptr;   // the other object's body; null for plain colliders
    Vec2 point;                         // world contact point (the middle of a two-point contact)
    // Unit normal pointing from the other object toward the receiver, so that
    // PhysicsWorld::reflect(relativeVelocity, normal) is the mirror bounce.
    Vec2 normal;
    // The receiver's velocity minus the other's, as they met (before the bounce);
    // dot(relativeVelocity, normal) < 0 for bodies moving into each other.
    Vec2 relativeVelocity;
};

}  // namespace engine

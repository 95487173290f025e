#pragma once
// The nearest collider a PhysicsWorld::raycast met.
#include "platform/core/Math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;

struct RaycastHit2D {
    Vec2 point;           // world point where the ray enters the collider
    Vec2 normal;          // unit surface normal there, facing the ray's origin
    float distance = 0;   // from the origin, in world units
    float fraction = 0;   // distance / length
    Collider2D* collider = nullptr;
    SceneObject* object = nullptr;
    Rigidbody2D* rigidbody = nullptr;  // null for plain colliders
};

}  // namespace engine

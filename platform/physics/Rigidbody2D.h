#pragma once
// A Box2D body for the object and the colliders on it. Dynamic bodies move by
// velocity, forces and contacts and write their pose into the transform after each
// step; kinematic and static ones follow their transform (moving the transform, by a
// tween or directly, moves the body before the next step). Moving the transform of a
// dynamic body teleports it, keeping its velocity.
//
// The body exists while the component is enabled on an active object. It is made
// afresh on every enable, at rest: a pooled ball comes back with no velocity left over.
// Rotation is fixed by default (balls do not need to spin).
//
// An interpolated body is drawn between its last two physics states, by the part of
// a step game time has run past the last one (Transform::drawOffset); its transform
// and position stay the physics state, which is what game code reads.
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/BodyPose.h"

class b2Body;

namespace engine {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D {
    Force,    // applied over the next step (units: mass * distance / s^2)
    Impulse,  // an instant change of momentum: velocity += impulse / mass
};

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void setBodyType(RigidbodyType2D type);

    // Dynamic bodies only; the colliders' shapes give the centre of mass, not the mass.
    float mass() const { return mass_; }
    void setMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    // Continuous collision against other moving bodies too (walls and blocks always are).
    bool isBullet() const { return bullet_; }
    void setBullet(bool bullet);

    // Set while out of the world, the velocity is given to the body when it is made.
    Vec2 linearVelocity() const;
    void setLinearVelocity(Vec2 velocity);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void setAngularVelocity(float degreesPerSecond);

    // World-frame force or impulse at the centre of mass. Ignored while out of the world.
    void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Same, with `force` in the object's own frame (turned by its world rotation).
    void addRelativeForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

    bool interpolates() const { return interpolate_; }
    void setInterpolate(bool on);
    // The body joins the coming fixed step partway through: it moves, colliding as
    // usual, for only the last `seconds` of it, and flies on at its own speed after.
    void flyPartOfNextStep(float seconds);

    bool isAwake() const;
    void wakeUp();
    void sleep();

    // Body pose after the last step (the transform's when out of the world).
    Vec2 position() const;
    float rotation() const;  // degrees

    bool inWorld() const { return body_ != nullptr; }
    b2Body* body() const { return body_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    void enterWorld();
    void leaveWorld();
    void refreshMass();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    BodyPose pose_;
    size_t worldIndex_ = 0;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    float mass_ = 1;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0;
    bool fixedRotation_ = true;
    bool bullet_ = false;
    bool interpolate_ = false;
    Vec2 drawFrom_{};        // the body's position before the last step
    float drawFromAt_ = 0;   // when in that step it was there, as a part of the step
    float stepShare_ = 1;    // of the coming step, the part the body moves for
    Vec2 shareVelocity_{};   // its velocity before that step was scaled down
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0;  // degrees per second
};

}  // namespace engine

#pragma once
// A shape that takes part in physics: one Box2D fixture. It sits on the Box2D body of
// a Rigidbody2D on the same object, or else on a static body of its own that follows
// the object's transform (a block in a row a tween moves, a wall, a pickup).
//
// The collider is in the world while it is enabled on an object active in the
// hierarchy; disabling it (at any time, from a hook too) removes its fixture, ends its
// trigger overlaps with onTriggerExit2D on both sides, and stops contacts at once.
// World scale (transform().lossyScale(), the whole parent chain) scales the shape.
// Material defaults suit balls: no friction, full restitution.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/BodyPose.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2Filter;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float restitution() const { return restitution_; }
    void setRestitution(float restitution);
    // Centre of the shape in the object's local space (scaled with it).
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);

    // The Rigidbody2D whose body carries this collider; null for a plain collider.
    Rigidbody2D* attachedRigidbody() const;
    bool inWorld() const { return fixture_ != nullptr; }
    // True when the world point lies inside the shape (false while out of the world).
    bool overlapPoint(Vec2 point) const;

    b2Fixture* fixture() const { return fixture_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    enum class ShapeKind { Circle, Box };
    virtual ShapeKind shapeKind() const = 0;
    // Writes the geometry, scaled by the object's world scale, into `shape` (a
    // b2CircleShape for Circle, a b2PolygonShape for Box).
    virtual void writeShape(b2Shape& shape, Vec2 worldScale) const = 0;
    // Subclasses call this when their size changes.
    void shapeChanged();

    // Smallest half extent or radius handed to Box2D: a block tweened to scale 0
    // still needs a valid polygon.
    static constexpr float kMinExtent = 0.001f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    // Puts the fixture where it belongs now: out of the world, on the Rigidbody2D's
    // body, or on a static body of its own.
    void sync();
    void attach(Rigidbody2D* host);
    void detachFixture();  // no hooks; the caller ends the overlaps
    void rebuild();        // for changes Box2D cannot make to a live fixture
    void reshape();        // size or scale changed: edit the live shape in place
    void resetContactMaterial();
    // Box2D filter data carrying the layer index; the world's filter reads it.
    static b2Filter filterFor(int layer);

    PhysicsWorld* world_ = nullptr;
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;     // the static body of a plain collider
    Rigidbody2D* host_ = nullptr;   // whose body carries fixture_, when not ownBody_
    BodyPose pose_;                 // for ownBody_
    Vec2 scale_{1, 1};              // world scale the shape was written with
    int layer_ = 0;                 // object layer the fixture was last filtered with
    uint32_t serial_ = 0;           // bumped on every attach, so stale events are dropped
    size_t worldIndex_ = 0;         // position in the world's collider list
    int overlapCount_ = 0;          // live trigger pairs this collider is part of
    bool orphaned_ = false;         // lost its fixture with its host body; overlaps to end

    bool trigger_ = false;
    float friction_ = 0;
    float restitution_ = 1;
    Vec2 offset_{};
};

}  // namespace engine

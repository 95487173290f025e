/*
 * Puts a collider's single Box2D fixture into the world, moves it between bodies and takes it out
 * again. The enable, disable and destroy hooks all lead to sync(), which works out where the
 * fixture belongs and calls detachFixture() and attach() to get there. Setters store their value
 * and, with a live fixture, edit it in place; only a trigger change rebuilds it. Out of the world
 * the stored values wait for the next attach().
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace engine {
namespace {

void warnNoWorld() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::warning("A collider or rigidbody was enabled with no PhysicsWorld in the engine; it stays out of physics");
}

}  // namespace

Collider2D::~Collider2D() {
    // world_ is still set while a fixture or a live overlap exists, so the world drops its
    // pointers to this collider before the memory goes.
    if (world_) world_->forget(*this);
}

void Collider2D::onEnable() { sync(); }
void Collider2D::onDisable() { sync(); }
void Collider2D::onDestroy() { sync(); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // In the world the answer is the actual carrier, null on an own static body; outside it,
    // whichever rigidbody shares the object.
    if (fixture_) return host_;
    return object().getComponent<Rigidbody2D>();
}

// Tests against the body's pose, so a transform moved since the last pose push is not seen yet.
bool Collider2D::overlapPoint(Vec2 point) const { return fixture_ && fixture_->TestPoint(b2Vec2(point.x, point.y)); }

void Collider2D::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    // Turning a live fixture into a sensor leaves Box2D's touching state behind; a new
    // fixture starts its contacts over.
    rebuild();
}

void Collider2D::setFriction(float friction) {
    friction_ = friction;
    if (fixture_) {
        fixture_->SetFriction(friction);
        resetContactMaterial();
    }
}

void Collider2D::setRestitution(float restitution) {
    restitution_ = restitution;
    if (fixture_) {
        fixture_->SetRestitution(restitution);
        resetContactMaterial();
    }
}

void Collider2D::setOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    shapeChanged();
}

void Collider2D::shapeChanged() {
    if (fixture_) reshape();
}

void Collider2D::resetContactMaterial() {
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The body's list also holds contacts of its other fixtures.
        if (c->GetFixtureA() != fixture_ && c->GetFixtureB() != fixture_) continue;
        c->ResetFriction();
        c->ResetRestitution();
    }
}

void Collider2D::sync() {
    bool want = isActiveAndEnabled();
    // world_ is kept only while in the world, so nothing points at a world that is gone.
    if (!world_) {
        if (!want) return;
        world_ = PhysicsWorld::current();
        if (!world_) {
            warnNoWorld();
            return;
        }
    }
    // Kept in a local because exit hooks can re-enter sync() and clear world_.
    PhysicsWorld* world = world_;
    Rigidbody2D* rb = nullptr;
    if (want) {
        rb = object().getComponent<Rigidbody2D>();
        // A rigidbody without a body cannot carry the fixture, so the collider gets a static one
        // meanwhile.
        if (rb && !rb->inWorld()) rb = nullptr;
    }
    if (want && fixture_ && host_ == rb) return;
    bool had = fixture_ != nullptr;
    detachFixture();
    if (want) attach(rb);
    if (had) world->endOverlaps(*this);  // hooks may enable or disable this collider again
    // With overlaps left, world_ must stay so that the destructor can still clear them.
    if (!fixture_ && overlapCount_ == 0) world_ = nullptr;
}

void Collider2D::rebuild() {
    if (!fixture_) return;
    PhysicsWorld* world = world_;
    detachFixture();
    // fixture_ is null by now, so sync() only attaches and leaves the old overlaps to the call
    // below.
    sync();
    world->endOverlaps(*this);
    if (!fixture_ && overlapCount_ == 0) world_ = nullptr;
}

void Collider2D::attach(Rigidbody2D* host) {
    b2World& w = *world_->world_;
    if (w.IsLocked()) {
        Log::error("Collider2D: the physics world is stepping; " + object().name() + " was not added");
        return;
    }
    Transform& t = transform();
    b2Body* body = nullptr;
    if (host) {
        body = host->body_;
    } else {
        Vec3 p = t.position();
        float r = t.rotation();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = r * kDeg2Rad;
        body = w.CreateBody(&def);
        ownBody_ = body;
        // Recorded as already agreed, so the next pose push does not move the new body.
        pose_ = {p.x, p.y, r, body->GetPosition().x, body->GetPosition().y, body->GetAngle()};
    }
    Vec3 s = t.lossyScale();
    scale_ = {s.x, s.y};
    layer_ = object().layer();

    b2CircleShape circle;
    b2PolygonShape box;
    b2Shape* shape = shapeKind() == ShapeKind::Circle ? static_cast<b2Shape*>(&circle) : &box;
    writeShape(*shape, scale_);
    b2FixtureDef def;
    def.shape = shape;
    def.friction = friction_;
    def.restitution = restitution_;
    def.restitutionThreshold = PhysicsWorld::kRestitutionThreshold;
    def.density = 1;  // only gives the centre of mass: the rigidbody sets the mass itself
    def.isSensor = trigger_;
    def.filter = filterFor(layer_);
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body->CreateFixture(&def);
    host_ = host;
    // Events recorded under the previous fixture carry the old number and are dropped at dispatch.
    ++serial_;
    world_->addCollider(*this);
    if (host) host->refreshMass();
}

void Collider2D::detachFixture() {
    if (!fixture_) return;
    b2World& w = *world_->world_;
    if (w.IsLocked()) {
        Log::error("Collider2D: the physics world is stepping; " + object().name() + " was not removed");
        return;
    }
    // Box2D reports the ended contacts here; the world ignores reports outside the step
    // and the caller sends the trigger exits itself.
    fixture_->GetBody()->DestroyFixture(fixture_);
    fixture_ = nullptr;
    world_->removeCollider(*this);
    if (ownBody_) {
        w.DestroyBody(ownBody_);
        ownBody_ = nullptr;
    }
    Rigidbody2D* host = host_;
    host_ = nullptr;
    // Runs after the fixture is gone, so the mass reflects what remains; forget() clears host_
    // first to skip this.
    if (host) host->refreshMass();
}

b2Filter Collider2D::filterFor(int layer) {
    b2Filter f;
    // Holds the index itself, not a bit: layer 5 is stored as 5, and 40 becomes 0.
    f.categoryBits = static_cast<uint16_t>(Layers::clampLayer(layer));  // read by the world's contact filter
    f.maskBits = 0xffff;
    f.groupIndex = 0;
    return f;
}

void Collider2D::reshape() {
    // The shape must be written before the pose is set again, or the broad-phase box would be
    // computed from the old geometry.
    writeShape(*fixture_->GetShape(), scale_);
    // Re-setting the pose refreshes the fixture's broad-phase box.
    b2Body* body = fixture_->GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
    if (host_) host_->refreshMass();
}

}  // namespace engine

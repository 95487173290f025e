/*
 * Creates a Box2D body when the component is enabled and destroys it when it is disabled, keeping
 * every setting here so the next body can be built from it. Entering reads the transform and
 * settings, registers the body, sets its mass, then lets the object's colliders attach. Leaving
 * goes the other way: fixtures come off first, the body goes, and trigger exits are sent last,
 * once the state is settled. Angles are degrees on this side and radians inside Box2D.
 */
#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {
namespace {

b2BodyType toB2(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Dynamic: return b2_dynamicBody;
        case RigidbodyType2D::Kinematic: return b2_kinematicBody;
        case RigidbodyType2D::Static: return b2_staticBody;
    }
    // Reached only by a value outside the three enumerators.
    return b2_dynamicBody;
}

void warnNoWorld() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::warning("A rigidbody was enabled with no PhysicsWorld in the engine; it stays out of physics");
}

// The object's components may change while we walk them; go by index.
template <class F> void forEachCollider(SceneObject& o, F&& f) {
    for (size_t i = 0; i < o.components().size(); ++i)
        if (auto* c = dynamic_cast<Collider2D*>(o.components()[i].get())) f(*c);
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
    if (!body_ || !world_) return;
    // Freed without leaving (never the usual path): drop our colliders' fixtures silently.
    for (Collider2D* c : world_->colliders_)
        if (c->host_ == this) c->host_ = nullptr;
    // Going from the back keeps the index in range even if forget() takes the current collider out
    // of the list.
    for (size_t i = world_->colliders_.size(); i-- > 0;) {
        Collider2D* c = world_->colliders_[i];
        // host_ was cleared just above, so the fixture's own body tells which colliders belong
        // here.
        if (c->fixture_ && c->fixture_->GetBody() == body_) world_->forget(*c);
    }
    world_->removeBody(*this);
    world_->world_->DestroyBody(body_);
    body_ = nullptr;
}

void Rigidbody2D::onEnable() { enterWorld(); }
void Rigidbody2D::onDisable() { leaveWorld(); }
// After a disable this finds body_ null and does nothing.
void Rigidbody2D::onDestroy() { leaveWorld(); }

void Rigidbody2D::enterWorld() {
    if (body_ || !isActiveAndEnabled()) return;
    world_ = PhysicsWorld::current();
    if (!world_) {
        warnNoWorld();
        return;
    }
    b2World& w = *world_->world_;
    // Box2D cannot create bodies while locked. world_ goes back to null with body_, and the
    // pending velocities are kept for a later enable.
    if (w.IsLocked()) {
        Log::error("Rigidbody2D: the physics world is stepping; " + object().name() + " was not added");
        world_ = nullptr;
        return;
    }
    Transform& t = transform();
    Vec3 p = t.position();
    float r = t.rotation();
    b2BodyDef def;
    def.type = toB2(type_);
    def.position.Set(p.x, p.y);
    def.angle = r * kDeg2Rad;
    def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
    def.angularVelocity = pendingAngularVelocity_ * kDeg2Rad;
    def.linearDamping = linearDamping_;
    def.angularDamping = angularDamping_;
    def.fixedRotation = fixedRotation_;
    def.bullet = bullet_;
    def.gravityScale = gravityScale_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = w.CreateBody(&def);
    // Pairs the transform's pose with the one Box2D holds, the angle in degrees and then in
    // radians: 90 is stored beside about 1.571.
    pose_ = {p.x, p.y, r, body_->GetPosition().x, body_->GetPosition().y, body_->GetAngle()};
    drawFrom_ = {p.x, p.y};
    // A share set before the body existed is dropped here, so flyPartOfNextStep() has to follow
    // the enable.
    stepShare_ = 1;
    t.setDrawOffset({});
    // Used up by this body; left in place, they would launch the next one too.
    pendingVelocity_ = {};
    pendingAngularVelocity_ = 0;
    world_->addBody(*this);
    refreshMass();
    // Colliders already on a static body of their own move onto this one.
    forEachCollider(object(), [](Collider2D& c) { c.sync(); });
}

void Rigidbody2D::leaveWorld() {
    if (!body_) return;
    PhysicsWorld& world = *world_;
    if (world.world_->IsLocked()) {
        Log::error("Rigidbody2D: the physics world is stepping; " + object().name() + " was not removed");
        return;
    }
    // DestroyBody frees any fixtures still attached, which would leave colliders with dangling
    // pointers. The orphaned_ mark remembers which ones still owe trigger exits.
    forEachCollider(object(), [this](Collider2D& c) {
        if (c.fixture_ && c.host_ == this) {
            c.detachFixture();
            c.orphaned_ = true;
        }
    });
    world.removeBody(*this);
    world.world_->DestroyBody(body_);
    body_ = nullptr;
    world_ = nullptr;
    stepShare_ = 1;
    transform().setDrawOffset({});
    // Colliders still enabled fall back to static bodies of their own; then the hooks.
    forEachCollider(object(), [](Collider2D& c) { c.sync(); });
    // The mark is cleared before endOverlaps() because its hooks may re-enter this code. The local
    // `world` is used since world_ is already null.
    forEachCollider(object(), [&world](Collider2D& c) {
        if (!c.orphaned_) return;
        c.orphaned_ = false;
        world.endOverlaps(c);
        if (!c.fixture_ && c.overlapCount_ == 0) c.world_ = nullptr;
    });
}

// Takes the centre of mass from the shapes but the mass from mass_. If the shapes give mass 2 and
// inertia 4 and mass_ is 3, inertia becomes 4 * 3 / 2 = 6.
void Rigidbody2D::refreshMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();  // centre of mass and inertia from the shapes
    b2MassData data;
    body_->GetMassData(&data);
    // Box2D replaces a mass of zero or less with 1, so a tiny positive floor keeps such a body
    // light.
    float mass = std::max(mass_, 1e-6f);
    if (data.mass > 0) data.I *= mass / data.mass;  // inertia about the origin scales with the mass
    data.mass = mass;
    body_->SetMassData(&data);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (!body_) return;
    // A new body rather than b2Body::SetType, which drops contacts without reporting them.
    Vec2 v = linearVelocity();
    // Both velocities are read while the old body exists; afterwards the getters would return the
    // pending values, which were zeroed when it was made.
    float w = angularVelocity();
    leaveWorld();
    pendingVelocity_ = v;
    pendingAngularVelocity_ = w;
    enterWorld();
}

void Rigidbody2D::setMass(float mass) {
    mass_ = mass;
    refreshMass();
}

void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::setLinearDamping(float damping) {
    linearDamping_ = damping;
    if (body_) body_->SetLinearDamping(damping);
}

void Rigidbody2D::setAngularDamping(float damping) {
    angularDamping_ = damping;
    if (body_) body_->SetAngularDamping(damping);
}

void Rigidbody2D::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (body_) {
        body_->SetFixedRotation(fixed);
        // Changing the flag makes Box2D recompute the mass from the shapes, so mass_ has to be
        // applied again.
        refreshMass();
    }
}

void Rigidbody2D::setBullet(bool bullet) {
    bullet_ = bullet;
    if (body_) body_->SetBullet(bullet);
}

Vec2 Rigidbody2D::linearVelocity() const {
    if (!body_) return pendingVelocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::setLinearVelocity(Vec2 velocity) {
    if (body_)
        body_->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    else
        pendingVelocity_ = velocity;
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (body_)
        body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
    else
        pendingAngularVelocity_ = degreesPerSecond;
}

// An impulse of 6 on a mass of 2 adds 3 units/s at once, while a force accumulates until the step.
// Either wakes a sleeping body.
void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (!body_) return;
    b2Vec2 f(force.x, force.y);
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(f, true);
    else
        body_->ApplyForceToCenter(f, true);
}

// Uses the transform's rotation, so a turn made since the last step already counts.
void Rigidbody2D::addRelativeForce(Vec2 force, ForceMode2D mode) {
    addForce(rotateDeg(force, transform().rotation()), mode);
}

// The last offset would otherwise stay on the transform and keep the object drawn away from its
// position.
void Rigidbody2D::setInterpolate(bool on) {
    interpolate_ = on;
    if (!on) transform().setDrawOffset({});
}

// With a step of 0.02 s, 0.005 gives a share of 0.25. Longer times clamp to the whole step and
// negative ones to none; a zero step length gives 1.
void Rigidbody2D::flyPartOfNextStep(float seconds) {
    const float dt = Engine::current().timeState().fixedDeltaTime;
    stepShare_ = dt > 0 ? std::clamp(seconds / dt, 0.0f, 1.0f) : 1;
}

bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }

void Rigidbody2D::wakeUp() {
    if (body_) body_->SetAwake(true);
}

// Box2D also zeroes the velocities and accumulated forces of a body put to sleep.
void Rigidbody2D::sleep() {
    if (body_) body_->SetAwake(false);
}

Vec2 Rigidbody2D::position() const {
    if (!body_) return transform().position().xy();
    const b2Vec2& p = body_->GetPosition();
    return {p.x, p.y};
}

// Box2D does not wrap its angle, so a body that has turned twice reads 720 rather than 0.
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation(); }

}  // namespace engine

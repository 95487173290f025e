/*
 * Turns local values into world ones and back. Reads go through a cache that compose fills from
 * the parent's own cached values, so one read may refresh a whole chain of ancestors. Writes end
 * in a local value plus worldChanged, which marks this transform and what hangs below it stale
 * without computing anything. Parenting and sibling calls go to the scene object.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/SimTrig.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = object_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 s = lossyScale();
    float rot = rotation();
    // Scale, then rotation, then translation; inverseTransformPoint undoes them in the opposite
    // order.
    Vec2 v = rotateDeg({local.x * s.x, local.y * s.y}, rot);
    Vec3 p = position();
    return {p.x + v.x, p.y + v.y, p.z + local.z * s.z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = position();
    Vec3 s = lossyScale();
    Vec2 v = rotateDeg({world.x - p.x, world.y - p.y}, -rotation());
    // An axis squashed to zero scale has no inverse, so its local coordinate comes out as 0 rather
    // than infinite.
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(world.z - p.z, s.z)};
}

void Transform::compose() const {
    World& w = world_;
    if (const Transform* p = parent()) {
        const World& up = p->world();
        // The parent's transformPoint, from the world values already in hand.
        const Vec2 v = rotateDeg({localPosition_.x * up.scale.x, localPosition_.y * up.scale.y}, up.rotation);
        w.position = {up.position.x + v.x, up.position.y + v.y, up.position.z + localPosition_.z * up.scale.z};
        w.rotation = up.rotation + localRotation_;
        w.scale = Vec3::scale(up.scale, localScale_);
    } else {
        w.position = localPosition_;
        w.rotation = localRotation_;
        w.scale = localScale_;
    }
    w.stale = false;
}

void Transform::markStale() {
    world_.stale = true;
    // Reached only when fresh values go stale, so several moves in a row count once until the
    // world values are read again.
    if (watched_ && this != quiet_) ++watchedChanges_;
    for (size_t i = 0; i < object_.childCount(); ++i) object_.child(i)->transform().worldChanged();
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    // Solved against the parent as it stands now; a later move of the parent carries this object
    // along.
    localPosition_ = p ? p->inverseTransformPoint(world) : world;
    worldChanged();
}

void Transform::setRotation(float worldDegrees) {
    const Transform* p = parent();
    localRotation_ = p ? worldDegrees - p->rotation() : worldDegrees;
    worldChanged();
}

Vec3 Transform::drawPosition() const {
    Vec3 p = position();
    for (const Transform* t = this; t; t = t->parent()) {
        p.x += t->drawOffset_.x;
        p.y += t->drawOffset_.y;
    }
    return p;
}

// The launch direction is read here: the same bits in every build.
Vec2 Transform::up() const { return simRotateDeg({0, 1}, rotation()); }
Vec2 Transform::right() const { return rotateDeg({1, 0}, rotation()); }

void Transform::setUp(Vec2 direction) {
    // A direction of almost no length has no angle, so the rotation is left as it was.
    if (direction.sqrLength() < 1e-12f) return;
    // Angle from +y, counter-clockwise positive.
    setRotation(std::atan2(-direction.x, direction.y) * kRad2Deg);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    object_.setParent(parent ? &parent->object() : nullptr, worldPositionStays);
}
int Transform::siblingIndex() const { return object_.siblingIndex(); }
void Transform::setSiblingIndex(int index) { object_.setSiblingIndex(index); }
void Transform::setAsFirstSibling() { object_.setSiblingIndex(0); }
// Relies on setSiblingIndex clamping the index to the last place.
void Transform::setAsLastSibling() { object_.setSiblingIndex(1 << 30); }
int Transform::childCount() const { return static_cast<int>(object_.childCount()); }
Transform* Transform::child(int index) const {
    return &object_.child(static_cast<size_t>(index))->transform();
}

}  // namespace engine

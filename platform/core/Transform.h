#pragma once
// Placement of a scene object: local position, rotation about z (degrees) and scale,
// relative to the parent. World values are composed up the parent chain when first
// read and kept until a local value here or above, or the parent, changes.
#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return object_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        worldChanged();
    }
    float localRotation() const { return localRotation_; }  // degrees about z
    void setLocalRotation(float degrees) {
        localRotation_ = degrees;
        worldChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        worldChanged();
    }

    Vec3 position() const { return world().position; }
    void setPosition(Vec3 world);
    float rotation() const { return world().rotation; }  // world, degrees about z
    void setRotation(float worldDegrees);
    Vec3 lossyScale() const { return world().scale; }  // world scale along the parent chain

    // Where the object is drawn: its world position plus the draw offsets of it and
    // its parents. An interpolated physics body is drawn between its last two steps
    // while game code keeps reading its position; only drawing uses this.
    Vec3 drawPosition() const;
    Vec2 drawOffset() const { return drawOffset_; }
    void setDrawOffset(Vec2 offset) { drawOffset_ = offset; }

    // The object's local y axis in the world (what "up" means for a turned launcher).
    Vec2 up() const;
    Vec2 right() const;
    void setUp(Vec2 direction);

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(float degrees) { setLocalRotation(localRotation_ + degrees); }

    Vec3 transformPoint(Vec3 local) const;          // local -> world
    Vec3 inverseTransformPoint(Vec3 world) const;   // world -> local

    // Parenting and sibling order; forwarded to the object, which owns the tree.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling();
    void setAsLastSibling();
    int childCount() const;
    Transform* child(int index) const;

    // The world values of this transform and everything below it are out of date. A
    // stale transform has only stale ones below it, so the walk stops at one.
    void worldChanged() {
        if (!world_.stale) markStale();
    }

    // Transforms the physics world reads: each time the world values of one go out
    // of date (a change here or above) or its object's layer changes, it is counted,
    // so the world can tell that nothing it would sync has changed since the last
    // sync. The physics writing back a pose it already holds names that transform as
    // a quiet one meanwhile (what hangs under it still counts).
    void setWatched() { watched_ = true; }
    void watchedChange() {
        if (watched_) ++watchedChanges_;
    }
    static uint64_t watchedChanges() { return watchedChanges_; }
    static void setQuiet(const Transform* t) { quiet_ = t; }

private:
    struct World {
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        bool stale = true;
    };
    const World& world() const {
        if (world_.stale) compose();
        return world_;
    }
    void compose() const;
    void markStale();

    static inline uint64_t watchedChanges_ = 0;
    static inline const Transform* quiet_ = nullptr;

    SceneObject& object_;
    bool watched_ = false;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    Vec2 drawOffset_{};
    mutable World world_;
};

}  // namespace engine

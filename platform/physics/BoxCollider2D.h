#pragma once
// An axis-aligned box in the object's frame (it turns with the object). Its size
// scales with the world scale on each axis.
#include "platform/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size, Vec2 offset = {});

    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    // The size in world units, as Box2D has it.
    Vec2 worldSize() const;

protected:
    ShapeKind shapeKind() const override { return ShapeKind::Box; }
    void writeShape(b2Shape& shape, Vec2 worldScale) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace engine

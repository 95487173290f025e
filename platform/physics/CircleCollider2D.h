#pragma once
// A circle collider. The radius scales with the largest of |x| and |y| world scale.
#include "platform/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius, Vec2 offset = {});

    float radius() const { return radius_; }
    void setRadius(float radius);
    // The radius in world units, as Box2D has it.
    float worldRadius() const;

protected:
    ShapeKind shapeKind() const override { return ShapeKind::Circle; }
    void writeShape(b2Shape& shape, Vec2 worldScale) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine

/*
 * Gives Collider2D its circle geometry and has a live fixture reshaped when the radius changes.
 */
#include "platform/physics/CircleCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

CircleCollider2D::CircleCollider2D(float radius, Vec2 offset) : radius_(radius) { setOffset(offset); }

void CircleCollider2D::setRadius(float radius) {
    if (radius == radius_) return;
    radius_ = radius;
    shapeChanged();
}

float CircleCollider2D::worldRadius() const {
    Vec3 s = transform().lossyScale();
    // A circle cannot become an ellipse, so the larger axis wins: radius 0.5 at scale (2, -3)
    // gives 1.5.
    return std::max(radius_ * std::max(std::fabs(s.x), std::fabs(s.y)), kMinExtent);
}

void CircleCollider2D::writeShape(b2Shape& shape, Vec2 worldScale) const {
    auto& circle = static_cast<b2CircleShape&>(shape);
    circle.m_radius = std::max(radius_ * std::max(std::fabs(worldScale.x), std::fabs(worldScale.y)), kMinExtent);
    // Unlike the radius, the centre scales per axis and keeps its sign.
    circle.m_p.Set(offset().x * worldScale.x, offset().y * worldScale.y);
}

}  // namespace engine

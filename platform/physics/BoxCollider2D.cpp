/*
 * Gives Collider2D its box geometry, scaled on each axis, and has a live fixture reshaped when the
 * size changes.
 */
#include "platform/physics/BoxCollider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace engine {

BoxCollider2D::BoxCollider2D(Vec2 size, Vec2 offset) : size_(size) { setOffset(offset); }

void BoxCollider2D::setSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    shapeChanged();
}

Vec2 BoxCollider2D::worldSize() const {
    Vec3 s = transform().lossyScale();
    // Twice the smallest half extent, to agree with writeShape().
    return {std::max(std::fabs(size_.x * s.x), 2 * kMinExtent), std::max(std::fabs(size_.y * s.y), 2 * kMinExtent)};
}

void BoxCollider2D::writeShape(b2Shape& shape, Vec2 worldScale) const {
    auto& box = static_cast<b2PolygonShape&>(shape);
    // Mirrored scales are negative, hence the fabs: width 2 at scale -3 gives hx 3. The offset
    // keeps its sign and moves to the other side.
    float hx = std::max(std::fabs(size_.x * worldScale.x) * 0.5f, kMinExtent);
    float hy = std::max(std::fabs(size_.y * worldScale.y) * 0.5f, kMinExtent);
    box.SetAsBox(hx, hy, b2Vec2(offset().x * worldScale.x, offset().y * worldScale.y), 0);
}

}  // namespace engine

/*
 * Turns a sprite and its object's transform into a world rectangle, or into the pose that
 * drawWorldSprite() draws.
 */
#include "platform/render/SpriteRenderer.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/WorldDraw.h"

namespace engine {

Rect SpriteRenderer::worldBounds() const {
    if (!sprite_) return {};
    Vec3 p = transform().position();
    Vec3 s = transform().lossyScale();
    Vec2 size = sprite_->worldSize();
    // A mirrored object has a negative scale; fabs keeps the size positive. With pivot 0.5, width
    // 2 and x 3, the left edge is 2.
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    return {p.x - sprite_->pivot.x * w, p.y - sprite_->pivot.y * h, w, h};
}

void SpriteRenderer::drawWorld(Renderer& renderer, const Camera& /*camera*/, const WorldView& view) {
    if (!sprite_) return;
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    WorldPose pose{t.drawPosition().xy(), t.rotation(), {s.x, s.y}};
    drawWorldSprite(renderer, view, *sprite_, pose, color_, flipX_, flipY_);
}

}  // namespace engine

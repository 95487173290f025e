#pragma once
// Shared placement math for world drawables: a sprite (or a plain rectangle) at a
// world pose, mapped through a camera view into renderer pixels.
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace engine {

struct WorldPose {
    Vec2 position;
    float rotation = 0;  // degrees about z
    Vec2 scale{1, 1};
};

// The sprite at its world size (region / pixelsPerUnit) around its pivot; flips
// mirror about the pivot. Returns false when nothing would be drawn.
bool drawWorldSprite(Renderer& renderer, const WorldView& view, const Sprite& sprite, const WorldPose& pose, Color color,
                     bool flipX = false, bool flipY = false);

// A plain rectangle of `size` world units centred on the pose.
void drawWorldRect(Renderer& renderer, const WorldView& view, Vec2 size, const WorldPose& pose, Color color);
// A round mark `size` high at a point: the sprite scaled to that height, or a plain
// square without one (line dots, particles).
void drawWorldDot(Renderer& renderer, const WorldView& view, const Sprite* sprite, float size, Vec2 at, Color color);

// True when every point lies beyond the same screen edge (pixels).
bool offScreen(const Vec2* pixels, int count, const WorldView& view);

// The world-space corners (top left, top right, bottom right, bottom left) of a
// box given in local units relative to the pose.
void worldCorners(const WorldPose& pose, float left, float bottom, float right, float top, Vec2 out[4]);

}  // namespace engine

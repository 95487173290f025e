/*
 * Turns a box in local units into a screen quad: worldCorners applies scale, rotation and
 * position, the view maps the corners to pixels, and offScreen drops the quad before it reaches
 * the renderer. Sprites and plain rectangles share that path; a dot only picks a scale and hands
 * over to one of them.
 */
#include "platform/render/WorldDraw.h"

#include <cmath>

namespace engine {

// Conservative test: a box that passes diagonally outside a screen corner can still count as
// visible. With count 0 all four flags stay true, so the result is true.
bool offScreen(const Vec2* p, int count, const WorldView& view) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
        left = left && p[i].x < 0;
        right = right && p[i].x > view.width;
        above = above && p[i].y < 0;
        below = below && p[i].y > view.height;
    }
    return left || right || above || below;
}

void worldCorners(const WorldPose& pose, float left, float bottom, float right, float top, Vec2 out[4]) {
    const Vec2 local[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    float c = 1, s = 0;
    if (pose.rotation != 0) {
        c = std::cos(pose.rotation * kDeg2Rad);
        s = std::sin(pose.rotation * kDeg2Rad);
    }
    for (int i = 0; i < 4; ++i) {
        // Scaling before rotating keeps the scale on the box's own axes.
        float x = local[i].x * pose.scale.x, y = local[i].y * pose.scale.y;
        out[i] = {pose.position.x + x * c - y * s, pose.position.y + x * s + y * c};
    }
}

bool drawWorldSprite(Renderer& renderer, const WorldView& view, const Sprite& sprite, const WorldPose& pose, Color color,
                     bool flipX, bool flipY) {
    if (color.a <= 0 || sprite.pixelsPerUnit <= 0) return false;
    Vec2 size = sprite.worldSize();
    float left = -sprite.pivot.x * size.x, right = (1 - sprite.pivot.x) * size.x;
    float bottom = -sprite.pivot.y * size.y, top = (1 - sprite.pivot.y) * size.y;
    // Only the signs change, while the corner order stays tied to the texture. Pivot 0.25 on a
    // width of 4 gives -1 and 3, flipped 1 and -3, so the image mirrors about the pivot.
    if (flipX) {
        left = -left;
        right = -right;
    }
    if (flipY) {
        bottom = -bottom;
        top = -top;
    }
    Quad q;
    q.texture = sprite.texture;
    q.source = sprite.region;
    q.color = color;
    Vec2 w[4];
    worldCorners(pose, left, bottom, right, top, w);
    for (int i = 0; i < 4; ++i) q.corners[i] = view.toPixels(w[i]);
    if (offScreen(q.corners, 4, view)) return false;
    renderer.drawQuad(q);
    return true;
}

void drawWorldRect(Renderer& renderer, const WorldView& view, Vec2 size, const WorldPose& pose, Color color) {
    if (color.a <= 0) return;
    Quad q;
    q.color = color;
    Vec2 w[4];
    worldCorners(pose, -size.x * 0.5f, -size.y * 0.5f, size.x * 0.5f, size.y * 0.5f, w);
    for (int i = 0; i < 4; ++i) q.corners[i] = view.toPixels(w[i]);
    if (offScreen(q.corners, 4, view)) return;
    renderer.drawQuad(q);
}

void drawWorldDot(Renderer& renderer, const WorldView& view, const Sprite* sprite, float size, Vec2 at, Color color) {
    WorldPose pose{at, 0, {1, 1}};
    if (!sprite) {
        drawWorldRect(renderer, view, {size, size}, pose, color);
        return;
    }
    Vec2 ws = sprite->worldSize();
    // A sprite 2 units high and a size of 0.5 give 0.25 on both axes, which keeps the aspect
    // ratio.
    float k = ws.y > 0 ? size / ws.y : 1;
    pose.scale = {k, k};
    drawWorldSprite(renderer, view, *sprite, pose, color);
}

}  // namespace engine

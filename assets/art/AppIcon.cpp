/*
 * Draws the app icon at a given pixel size, either as a rounded, outlined tile or, when maskable,
 * as a smaller picture on a background that fills the square. Apart from that full fill, positions
 * and lengths are written on the 512 grid and scaled by k. Layers go from back to front:
 * background, glow, blocks, balls.
 */
#include "assets/art/AppIcon.h"

#include <cmath>

#include "assets/art/AppArt.h"
#include "platform/art/ArtCanvas.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Rect;
using engine::Vec2;

engine::ArtCanvas appIcon(int px, bool maskable) {
    ArtCanvas c(px, px);
    // Square corners and no margin, because the platform cuts a maskable icon to its own shape.
    if (maskable) c.fillRoundedRectVertical({0, 0, static_cast<float>(px), static_cast<float>(px)}, 0,
                                            palette::backgroundTop(), palette::background());
    // Drawn on a 512 grid and scaled, so every size shows the same picture; the
    // maskable one shrunk about the middle, its blocks' corners inside the circle.
    const float k = static_cast<float>(px) / 512.0f * (maskable ? 0.72f : 1.0f);
    // Centres the shrunk grid: at 512 px, k is 0.72, the picture 368.64 wide and the offset 71.68.
    const float o = maskable ? (static_cast<float>(px) - 512.0f * k) / 2 : 0;
    auto at = [k, o](float x, float y) { return Vec2{o + x * k, o + y * k}; };
    auto box = [k, o](float x, float y, float w, float h) { return Rect{o + x * k, o + y * k, w * k, h * k}; };
    if (!maskable) {
        c.fillRoundedRectVertical(box(16, 16, 480, 480), 108 * k, palette::backgroundTop(), palette::background());
        c.strokeRoundedRect(box(18, 18, 476, 476), 106 * k, 4 * k, Color{1, 1, 1, 0.12f});
    }
    c.softDot(at(256, 300), 220 * k, palette::accent().withAlpha(0.18f));
    const Color blocks[] = {Color::rgb(0x5B8CFF), Color::rgb(0xF562A3), Color::rgb(0xFFC742)};
    for (int i = 0; i < 3; ++i) {
        // The blocks span x = 72 to 440, centred on the grid, with the middle one 30 units higher.
        const Rect r = box(72 + 128 * static_cast<float>(i), 84 + (i == 1 ? 0 : 30), 112, 72);
        c.fillRoundedRectVertical(r, 18 * k, blocks[i], Color{blocks[i].r * 0.78f, blocks[i].g * 0.78f,
                                                              blocks[i].b * 0.78f, 1});
        c.fillRoundedRect({r.x + r.w * 0.12f, r.y + r.h * 0.14f, r.w * 0.76f, r.h * 0.16f}, 6 * k,
                          Color{1, 1, 1, 0.3f});
    }
    // The volley: an arc of balls, smaller as they rise.
    const Vec2 from = at(256, 420);
    for (int i = 0; i < 6; ++i) {
        const float t = static_cast<float>(i + 1) / 7.0f;
        const Vec2 p{from.x + std::sin(t * 1.25f) * 170 * k, from.y - t * 200 * k};
        // Shrinks from 22 to 11 grid units over the six balls, so it stays positive; more balls
        // would need a smaller step.
        const float r = (22 - 2.2f * static_cast<float>(i)) * k;
        c.softDot(p, r * 2.2f, palette::accent().withAlpha(0.3f));
        c.fillCircleRadial(p, r, {p.x - r * 0.35f, p.y - r * 0.35f}, Color::white(), Color{1, 0.93f, 0.8f, 1});
    }
    c.fillCircleRadial(from, 34 * k, {from.x - 12 * k, from.y - 12 * k}, Color::white(), Color{1, 0.95f, 0.85f, 1});
    return c;
}

}  // namespace volley

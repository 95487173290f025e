/*
 * Draws the app frame's pictures in code and puts them in the shared sprite library through one
 * atlas. registerAppArt walks a table of names and draw functions; each function returns a
 * finished canvas, and the atlas is built once all are added. The draw functions keep no state
 * between calls, so the table's order changes no picture. The palette is compiled in every build,
 * the drawing code only when VOLLEY_NO_CAIRO is not defined.
 */
#include "assets/art/AppArt.h"

#include <cmath>
#include <vector>

#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace palette {
Color background() { return {0.078f, 0.067f, 0.125f, 1}; }     // #141120
Color backgroundTop() { return {0.161f, 0.125f, 0.243f, 1}; }  // #29203e
Color panel() { return {0.231f, 0.196f, 0.325f, 1}; }          // #3b3253
Color text() { return {0.859f, 0.835f, 0.894f, 1}; }           // #dbd5e4
Color textDim() { return {0.580f, 0.545f, 0.663f, 1}; }
Color accent() { return {1.0f, 0.741f, 0.259f, 1}; }  // warm amber
Color coin() { return {1.0f, 0.80f, 0.25f, 1}; }
Color gem() { return {0.36f, 0.86f, 0.96f, 1}; }
Color green() { return Color::rgb(0x35D07F); }
Color blue() { return Color::rgb(0x3F8BFF); }
Color light() { return Color::rgb(0xDBD5E4); }
Color card() { return Color::rgb(0x3A3160); }
Color cardDeep() { return Color::rgb(0x2A2348); }
Color ink() { return Color::rgb(0x3C2412); }
}  // namespace palette

#ifndef VOLLEY_NO_CAIRO
namespace {

constexpr float kPi = 3.14159265f;

// Replaces the alpha and does not multiply it: whatever alpha c had is dropped.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Block colours of the title art, cool to warm like a rising combo.
const Color kBlocks[] = {{0.36f, 0.55f, 1.0f, 1}, {0.58f, 0.42f, 1.0f, 1}, {0.96f, 0.38f, 0.64f, 1},
                         {1.0f, 0.55f, 0.30f, 1}, {1.0f, 0.78f, 0.26f, 1}, {0.30f, 0.85f, 0.62f, 1}};

void glossyBall(ArtCanvas& c, Vec2 at, float r, Color base) {
    // The glow goes first so that the ball covers its middle. The white highlight then sits 0.35 r
    // up and to the left of the centre.
    c.softDot(at, r * 2.2f, withAlpha(base, 0.25f));
    c.fillCircleRadial(at, r, {at.x - r * 0.35f, at.y - r * 0.35f}, {1, 1, 1, 1}, base);
}

// Radii, shadow and gloss follow from the rectangle, so a block keeps its look at other sizes: a
// height of 70 gives a corner radius of 15.4.
void block(ArtCanvas& c, Rect r, Color col) {
    c.dropShadow(r, r.h * 0.22f, {0, r.h * 0.08f}, r.h * 0.08f, {0, 0, 0, 0.35f});
    // Capped at 1 because bright channels overshoot: 1.0 * 1.15 + 0.08 is 1.23. The darker bottom
    // colour only scales down and needs no cap.
    Color top{std::fmin(1.f, col.r * 1.15f + 0.08f), std::fmin(1.f, col.g * 1.15f + 0.08f),
              std::fmin(1.f, col.b * 1.15f + 0.08f), 1};
    c.fillRoundedRectVertical(r, r.h * 0.22f, top, {col.r * 0.8f, col.g * 0.8f, col.b * 0.8f, 1});
    c.fillRoundedRect({r.x + r.w * 0.1f, r.y + r.h * 0.12f, r.w * 0.8f, r.h * 0.16f}, r.h * 0.08f, {1, 1, 1, 0.28f});
}

ArtCanvas studioLogo() {
    // Kitebird Games: a paper kite whose tail curls into a bird's wing.
    ArtCanvas c(640, 640);
    Vec2 centre{320, 250};
    c.softDot(centre, 260, withAlpha(palette::accent(), 0.16f));
    c.fillCircleRadial(centre, 170, {270, 190}, {0.33f, 0.27f, 0.50f, 1}, {0.17f, 0.13f, 0.28f, 1});
    c.ring(centre, 170, 6, withAlpha(palette::accent(), 0.9f));
    // The kite: two halves in warm tones.
    Vec2 top{320, 118}, left{240, 220}, right{400, 220}, bottom{320, 325};
    // Both triangles share the edge from top to bottom; the first white line below is drawn after
    // them to cover that seam.
    Vec2 l[] = {top, left, bottom};
    Vec2 r[] = {top, right, bottom};
    c.fillPolygon(l, 3, {1.0f, 0.62f, 0.30f, 1});
    c.fillPolygon(r, 3, {1.0f, 0.80f, 0.32f, 1});
    c.line(top, bottom, 5, {1, 1, 1, 0.55f});
    c.line(left, right, 5, {1, 1, 1, 0.55f});
    // A short wavy tail with two bows, kept inside the badge.
    Vec2 tail[14];
    for (int i = 0; i < 14; ++i) {
        // Dividing by 13 makes the 14 points run from t = 0 to exactly 1. One full sine wave then
        // starts at the kite's lower tip (320, 325) and ends at (320, 400), 20 px above the
        // badge's lower edge at 420.
        float t = i / 13.0f;
        tail[i] = {320 + 16 * std::sin(t * kPi * 2.0f), 325 + 75 * t};
    }
    c.polyline(tail, 14, 5, {0.98f, 0.95f, 1, 0.85f});
    // Points 4 and 10 lie near the wave's two peaks, so the bows sit on opposite sides of the
    // tail.
    c.fillCircle(tail[4], 8, kBlocks[2]);
    c.fillCircle(tail[10], 8, kBlocks[0]);
    c.text("KITEBIRD", {320, 530}, 76, palette::text());
    c.text("G A M E S", {320, 590}, 34, palette::accent());
    return c;
}

ArtCanvas titleArt() {
    ArtCanvas c(960, 820);
    // A wall of blocks along the top.
    const float bw = 132, bh = 70, gap = 14;
    // Six blocks of 132 with gaps of 14 take the top row from x = 60 to 922 on the 960 px canvas.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 6; ++col) {
            if ((row == 1 && (col == 1 || col == 4))) continue;
            float x = 60 + col * (bw + gap) + (row ? (bw + gap) / 2 - 73 : 0);
            // The second row starts two colours further on, so a block never has the colour of the
            // one above it.
            block(c, {x, 40 + row * (bh + gap), bw, bh}, kBlocks[(col + row * 2) % 6]);
        }
    // The name, with a glow behind it.
    c.softDot({480, 420}, 360, withAlpha(palette::accent(), 0.14f));
    // The dark copy, 6 px right and 8 px down, must come before the bright one to read as its
    // shadow.
    c.text("Volley", {486, 486}, 230, {0, 0, 0, 0.35f});
    c.text("Volley", {480, 478}, 230, palette::text());
    // A volley of balls rising from the launcher in an arc.
    Vec2 from{480, 720};
    for (int i = 0; i < 7; ++i) {
        // t runs from 1/8 to 7/8, which keeps the first ball clear of the launcher's. The radius
        // shrinks from 15 to 9.6 along the way.
        float t = (i + 1) / 8.0f;
        Vec2 p{from.x + std::sin(t * 1.3f) * 330, from.y - t * 170 - std::sin(t * kPi) * 30};
        c.softDot(p, 30 - i * 2.0f, withAlpha(palette::accent(), 0.35f));
        glossyBall(c, p, 15 - i * 0.9f, {1.0f, 0.93f, 0.80f, 1});
    }
    // Drawn after the arc, so the glows of the nearest balls do not tint it.
    glossyBall(c, from, 22, {1.0f, 0.95f, 0.85f, 1});
    c.text("BREAK  EVERY  BRICK", {480, 805}, 40, palette::textDim());
    return c;
}

ArtCanvas roundedPanel(float radius, Color fill) {
    // Leaves 8 px between the corners whatever the radius: 24 gives a 56 px canvas, 44 gives 96.
    int size = static_cast<int>(radius * 2 + 8);
    ArtCanvas c(size, size);
    c.fillRoundedRect({0, 0, float(size), float(size)}, radius, fill);
    return c;
}

ArtCanvas coinIcon() {
    ArtCanvas c(96, 96);
    c.coin({48, 48}, 42, palette::coin());
    return c;
}

ArtCanvas gemIcon() {
    ArtCanvas c(96, 96);
    c.gem({8, 10, 80, 76}, palette::gem());
    return c;
}

ArtCanvas spinner() {
    ArtCanvas c(128, 128);
    // Ten dots 36 degrees apart, clockwise as y grows downwards. Radius rises from 5 to 11.3 and
    // alpha from 0.15 to 0.915, so even the still picture shows a direction. The largest dot
    // reaches 55.3 px from the centre, inside the 64 available.
    for (int i = 0; i < 10; ++i) {
        float a = i * 2 * kPi / 10;
        Vec2 p{64 + std::cos(a) * 44, 64 + std::sin(a) * 44};
        c.fillCircle(p, 5 + i * 0.7f, withAlpha(palette::text(), 0.15f + i * 0.085f));
    }
    return c;
}

ArtCanvas backdrop() {
    // Soft vertical gradient with faint bokeh balls; stretched over the screen.
    ArtCanvas c(270, 480);
    c.fillRoundedRectVertical({0, 0, 270, 480}, 0, palette::backgroundTop(), palette::background());
    const Vec2 dots[] = {{40, 60}, {220, 110}, {70, 300}, {200, 380}, {140, 200}, {30, 430}};
    // Uses dots and kBlocks in step, so each needs at least six entries.
    for (int i = 0; i < 6; ++i) c.softDot(dots[i], 26.0f + i * 5, withAlpha(kBlocks[i], 0.08f));
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerAppArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    if (!rs) return;
    struct Piece {
        const char* name;
        ArtCanvas (*draw)();
        float border;
    };
    // The border of a rounded panel equals its radius, so the border strips hold the whole
    // corners; change both together. The lambdas must stay without captures to convert to the
    // plain function pointer.
    static const Piece pieces[] = {
        {"app_studio_logo", studioLogo, 0},
        {"app_title_art", titleArt, 0},
        {"app_coin", coinIcon, 0},
        {"app_gem", gemIcon, 0},
        {"app_spinner", spinner, 0},
        {"app_backdrop", backdrop, 0},
        {"app_round24", [] { return roundedPanel(24, {1, 1, 1, 1}); }, 24},
        {"app_round44", [] { return roundedPanel(44, {1, 1, 1, 1}); }, 44},
    };
    // Drawn one after another on this thread: Cairo's font and memory caches are
    // shared, and the whole set costs a few milliseconds.
    engine::AtlasBuilder atlas(2048, 2);
    for (const Piece& piece : pieces) {
        const float b = piece.border;
        const float border[4] = {b, b, b, b};
        // Pieces with no border pass null, not four zeros.
        atlas.add(piece.name, piece.draw(), 100, {0.5f, 0.5f}, b > 0 ? border : nullptr);
    }
    // Must follow the loop, as the build covers the pieces added so far.
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley

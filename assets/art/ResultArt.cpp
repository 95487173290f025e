/*
 * Paints the parts of the result screen and registers them as named sprites. registerResultArt
 * collects the canvases in an atlas and builds it into the shared sprite library. They share a
 * density of 100 pixels per unit, so a canvas size divided by 100 is the sprite's size in units:
 * the 960 x 640 card is 9.6 x 6.4. The drawing needs Cairo; under VOLLEY_NO_CAIRO the register
 * function does nothing.
 */
#include "assets/art/ResultArt.h"

#include "assets/art/AppArt.h"
#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Vec2;

#ifndef VOLLEY_NO_CAIRO
namespace {

// Replaces the alpha outright instead of multiplying it, so the colour's former opacity is lost.
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// The card the score sits on; a warm glow behind where the number goes.
ArtCanvas scoreCard() {
    ArtCanvas c(960, 640);
    c.dropShadow({20, 24, 920, 596}, 56, {0, 14}, 20, Color{0, 0, 0, 0.5f});
    c.fillRoundedRectVertical({20, 20, 920, 596}, 56, Color::rgb(0x3A3160), Color::rgb(0x241E3E));
    // The glow lies between the card's fill and its outline, so the rim stays crisp on top of it.
    c.softDot({480, 250}, 330, withAlpha(palette::accent(), 0.10f));
    c.strokeRoundedRect({22, 22, 916, 592}, 54, 4, Color{1, 1, 1, 0.12f});
    return c;
}

// A banner with folded tails and "NEW BEST!" on it, a few sparkles around.
ArtCanvas ribbon() {
    ArtCanvas c(720, 200);
    const Color tail = Color::rgb(0xB8284A), fold = Color::rgb(0x7E1733);
    // Left and right shapes mirror about x = 360, so a changed x on one side needs 720 - x on the
    // other. The fifth point cuts the notch at y = 121, halfway between 70 and 172.
    const Vec2 left[] = {{14, 70}, {150, 70}, {150, 172}, {14, 172}, {58, 121}};
    const Vec2 right[] = {{706, 70}, {570, 70}, {570, 172}, {706, 172}, {662, 121}};
    c.fillPolygon(left, 5, tail);
    c.fillPolygon(right, 5, tail);
    // The fold triangles link the band's lower edge at y = 148 with the tail's at 172, which makes
    // the tails seem to pass behind. The band is drawn later and covers the tails' inner ends from
    // x = 110.
    const Vec2 foldL[] = {{110, 148}, {150, 148}, {150, 172}};
    const Vec2 foldR[] = {{610, 148}, {570, 148}, {570, 172}};
    c.fillPolygon(foldL, 3, fold);
    c.fillPolygon(foldR, 3, fold);
    c.dropShadow({110, 36, 500, 112}, 16, {0, 6}, 5, Color{0, 0, 0, 0.3f});
    c.fillRoundedRectVertical({110, 36, 500, 112}, 16, Color::rgb(0xFF6F8E), Color::rgb(0xE0325A));
    c.fillRoundedRect({130, 44, 460, 30}, 12, Color{1, 1, 1, 0.22f});
    // A dark copy, 2 px right and 4 px down, goes first and serves as the shadow of the white
    // text.
    c.text("NEW BEST!", {362, 116}, 66, Color::rgb(0x7E1733));
    c.text("NEW BEST!", {360, 112}, 66, Color::white());
    const Color spark = Color::rgb(0xFFE27A);
    c.star({60, 34}, 22, 8, 4, spark);
    c.star({666, 30}, 18, 7, 4, spark);
    c.star({30, 190}, 10, 4, 4, withAlpha(spark, 0.8f));
    c.star({700, 186}, 12, 5, 4, withAlpha(spark, 0.8f));
    return c;
}

ArtCanvas badge() {
    ArtCanvas c(380, 124);
    // A radius of 58, half of the 116 px height, makes the shape a pill.
    c.fillRoundedRect({4, 4, 372, 116}, 58, Color{0.11f, 0.09f, 0.2f, 0.92f});
    c.strokeRoundedRect({5, 5, 370, 114}, 57, 3, Color{1, 1, 1, 0.14f});
    return c;
}

// A rosette the level number sits in.
ArtCanvas levelBadge() {
    ArtCanvas c(170, 170);
    c.softDot({85, 85}, 84, Color{0.49f, 0.36f, 1.0f, 0.35f});
    // The star's inner radius of 66 exceeds the disc's 58, so a violet border stays visible all
    // round the disc, even between the points.
    c.star({85, 85}, 78, 66, 12, Color::rgb(0x7C5CFF));
    c.fillCircleRadial({85, 85}, 58, {70, 66}, Color::rgb(0x5A45C8), Color::rgb(0x2E2370));
    c.ring({85, 85}, 58, 4, Color::rgb(0xFFC94A));
    return c;
}

ArtCanvas bar(bool filled) {
    ArtCanvas c(640, 44);
    // Back and fill share one canvas size, so they line up when laid over each other. The back is
    // flat and has a thin outline; the fill has a gradient and a gloss set 14 px in from both
    // ends.
    if (!filled) {
        c.fillRoundedRect({0, 0, 640, 44}, 22, Color::rgb(0x15112A));
        c.strokeRoundedRect({1, 1, 638, 42}, 21, 2, Color{1, 1, 1, 0.10f});
        return c;
    }
    c.fillRoundedRectLinear({0, 0, 640, 44}, 22, {0, 0}, {640, 0}, Color::rgb(0x7C5CFF), Color::rgb(0x3FD6D0));
    c.fillRoundedRect({14, 6, 612, 12}, 6, Color{1, 1, 1, 0.3f});
    return c;
}

ArtCanvas roundButton() {
    ArtCanvas c(180, 180);
    c.dropShadow({14, 18, 152, 152}, 76, {0, 6}, 5, Color{0, 0, 0, 0.4f});
    // The disc's centre is 4 px above the middle of the canvas, which leaves more room below for
    // the shadow.
    c.fillCircleRadial({90, 86}, 76, {72, 60}, Color::white(), Color::rgb(0xC9C9C9));
    return c;
}

ArtCanvas videoIcon() {
    ArtCanvas c(100, 100);
    c.fillRoundedRect({6, 24, 62, 52}, 12, Color::white());
    // The lens begins at x = 64, inside the body that ends at 68, so the two shapes join.
    const Vec2 lens[] = {{64, 50}, {94, 28}, {94, 72}};
    c.fillPolygon(lens, 3, Color::white());
    c.triangle({26, 38, 24, 24}, 90, Color{0.1f, 0.1f, 0.25f, 0.55f});
    return c;
}

ArtCanvas crown() {
    ArtCanvas c(96, 76);
    const Vec2 shape[] = {{10, 66}, {6, 22}, {28, 40}, {48, 10}, {68, 40}, {90, 22}, {86, 66}};
    c.fillPolygon(shape, 7, Color::rgb(0xFFC94A));
    c.fillRoundedRect({10, 58, 76, 12}, 4, Color::rgb(0xE59A2A));
    for (Vec2 tip : {Vec2{6, 20}, Vec2{48, 8}, Vec2{90, 20}}) c.fillCircle(tip, 6, Color::rgb(0xFFE27A));
    return c;
}

ArtCanvas divider() {
    // Brightest in the middle, fading to nothing at both ends, in thin slices.
    ArtCanvas c(720, 6);
    constexpr int kSlices = 90;
    for (int i = 0; i < kSlices; ++i) {
        // Takes the middle of the slice, so the fade is symmetric: slices 44 and 45 are equally
        // bright.
        const float x = (static_cast<float>(i) + 0.5f) / kSlices;
        // A parabola that is 0 at both ends and 0.24 in the middle. Slice 0 has x of about 0.0056
        // and gets an alpha near 0.005.
        const float a = 0.24f * (1.0f - (2 * x - 1) * (2 * x - 1));
        // Ninety slices of 8 px fill the 720 px exactly. They meet on whole pixels without
        // overlapping, so no seams show; a new slice count needs a new width here.
        c.fillRoundedRect({static_cast<float>(i) * 8, 1, 8, 4}, 0, Color{1, 1, 1, a});
    }
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerResultArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    // No renderer means no atlas, so the function leaves before any drawing is done.
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    atlas.add("result_card", scoreCard(), 100);
    atlas.add("result_ribbon", ribbon(), 100);
    atlas.add("result_badge", badge(), 100);
    atlas.add("result_level", levelBadge(), 100);
    atlas.add("result_bar_back", bar(false), 100);
    atlas.add("result_bar_fill", bar(true), 100);
    atlas.add("result_round_button", roundButton(), 100);
    atlas.add("result_video", videoIcon(), 100);
    atlas.add("result_crown", crown(), 100);
    atlas.add("result_divider", divider(), 100);
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley

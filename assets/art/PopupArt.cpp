/*
 * Paints the rocket's pictures and the popups' controls onto separate canvases and registers them
 * as named sprites. registerPopupArt calls the picture functions in turn, packs the results into
 * one atlas and builds it into the shared sprite library through the render system's renderer.
 * Several functions take a size, colour, angle or state, so one drawing serves a number of
 * sprites. The code after the includes is compiled out under VOLLEY_NO_CAIRO, except for
 * registerPopupArt, which then does nothing.
 */
#include "assets/art/PopupArt.h"

#include <cmath>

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

// Shared by rocketBody and rocketIcon so that the two match. The mute slash repeats this red as
// its own literal and does not follow a change made here.
const Color kRocketRed = Color::rgb(0xFF5A5F);
const Color kRocketGold = Color::rgb(0xFFC94A);

// Nose up, 0.5 x 1.1 units at 150 px a unit.
ArtCanvas rocketBody() {
    // The fins go down first so that the hull covers their inner edges; they mirror each other
    // about x = 38, half the canvas width. The nose comes after the hull and overlaps its rounded
    // top.
    ArtCanvas c(76, 166);
    const Vec2 fins[] = {{8, 150}, {22, 104}, {22, 140}};
    const Vec2 fins2[] = {{68, 150}, {54, 104}, {54, 140}};
    c.fillPolygon(fins, 3, kRocketRed);
    c.fillPolygon(fins2, 3, kRocketRed);
    c.fillRoundedRectLinear({20, 30, 36, 118}, 16, {20, 0}, {56, 0}, Color::rgb(0xF4F1FA), Color::rgb(0xB9B2CC));
    const Vec2 nose[] = {{38, 2}, {56, 44}, {20, 44}};
    c.fillPolygon(nose, 3, kRocketRed);
    c.fillCircle({38, 70}, 9, Color::rgb(0x3AA0FF));
    c.ring({38, 70}, 9, 3, Color::rgb(0x2B2540));
    c.fillRoundedRect({26, 142, 24, 12}, 4, Color::rgb(0x5B5470));
    return c;
}

ArtCanvas rocketIcon() {
    // Layered like rocketBody, but on a square canvas and mirrored about x = 60. The flame starts
    // at y = 100, just below the hull's end at 98.
    ArtCanvas c(120, 120);
    const Vec2 fins[] = {{28, 100}, {44, 66}, {44, 92}};
    const Vec2 fins2[] = {{92, 100}, {76, 66}, {76, 92}};
    c.fillPolygon(fins, 3, kRocketRed);
    c.fillPolygon(fins2, 3, kRocketRed);
    c.fillRoundedRectLinear({42, 26, 36, 72}, 16, {42, 0}, {78, 0}, Color::white(), Color::rgb(0xC9C2DA));
    const Vec2 nose[] = {{60, 6}, {78, 40}, {42, 40}};
    c.fillPolygon(nose, 3, kRocketRed);
    c.fillCircle({60, 56}, 8, Color::rgb(0x3AA0FF));
    const Vec2 flame[] = {{50, 100}, {70, 100}, {60, 118}};
    c.fillPolygon(flame, 3, kRocketGold);
    return c;
}

ArtCanvas ringArt(int size, float width, Color color) {
    ArtCanvas c(size, size);
    const float h = static_cast<float>(size) / 2;
    // Half the band's width and a 2 px margin come off the radius, so the band stays inside the
    // canvas: 170 px with a width of 14 gives 85 - 7 - 2 = 76.
    c.ring({h, h}, h - width / 2 - 2, width, color);
    return c;
}

ArtCanvas discArt(int size, Color inner, Color outer) {
    ArtCanvas c(size, size);
    const float h = static_cast<float>(size) / 2;
    c.dropShadow({6, 10, static_cast<float>(size) - 12, static_cast<float>(size) - 12}, h, {0, 4}, 5,
                 Color{0, 0, 0, 0.35f});
    // The disc ends 6 px short of the canvas edge, so 170 px gives a radius of 79. The gradient's
    // centre lies up and to the left, which lights the disc from there.
    c.fillCircleRadial({h, h}, h - 6, {h * 0.8f, h * 0.7f}, inner, outer);
    return c;
}

// One chevron per board column, a unit (150 px) apart.
ArtCanvas arrowRow() {
    ArtCanvas c(1050, 64);
    // A 68 px chevron that starts at 41 has its middle at 75, the centre of a 150 px column. Seven
    // such columns fill the 1050 px canvas.
    for (int i = 0; i < 7; ++i) c.chevron({41.0f + 150.0f * static_cast<float>(i), 6, 68, 52}, 14, -90, Color::white());
    return c;
}

ArtCanvas column() {
    ArtCanvas c(64, 256);
    c.fillRoundedRectVertical({4, 0, 56, 256}, 20, Color{1, 1, 1, 0.22f}, Color{1, 1, 1, 0.02f});
    return c;
}

ArtCanvas panel() {
    ArtCanvas c(860, 1060);
    // The margins of 20 px at the sides and 30 px below give the shadow room, as it is shifted 14
    // px down and blurred.
    c.dropShadow({20, 30, 820, 1010}, 60, {0, 14}, 22, Color{0, 0, 0, 0.55f});
    c.fillRoundedRectVertical({20, 20, 820, 1010}, 56, Color::rgb(0x3A3160), Color::rgb(0x251F40));
    c.strokeRoundedRect({22, 22, 816, 1006}, 54, 4, Color{1, 1, 1, 0.12f});
    return c;
}

ArtCanvas button(int w, int h) {
    ArtCanvas c(w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.dropShadow({16, 14, fw - 32, fh - 22}, fh / 2 - 12, {0, 6}, 5, Color{0, 0, 0, 0.4f});
    // The radius is half the body's height, which turns the ends into half circles: a height of
    // 150 gives a body of 134 and a radius of 67.
    c.fillRoundedRectVertical({6, 4, fw - 12, fh - 16}, fh / 2 - 8, Color::white(), Color::rgb(0xD6D6D6));
    // The gloss stays on the straight part, inside the round ends.
    c.fillRoundedRectVertical({fh * 0.45f, 10, fw - fh * 0.9f, (fh - 16) * 0.4f}, (fh - 16) * 0.2f,
                              Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0});
    return c;
}

ArtCanvas closeIcon() {
    ArtCanvas c(110, 110);
    c.fillCircle({55, 55}, 50, Color::rgb(0x4A4070));
    c.cross({33, 33, 44, 44}, 10, Color::rgb(0xDBD5E4));
    return c;
}

ArtCanvas homeIcon() {
    ArtCanvas c(100, 100);
    const Vec2 roof[] = {{50, 10}, {92, 48}, {8, 48}};
    c.fillPolygon(roof, 3, Color::white());
    // The wall starts at y = 44, above the roof's lower edge at 48, so the two white shapes join
    // without a gap. The door goes on top of it.
    c.fillRoundedRect({22, 44, 56, 46}, 6, Color::white());
    c.fillRoundedRect({42, 62, 16, 28}, 3, Color::rgb(0x3F8BFF));
    return c;
}

ArtCanvas againIcon() {
    ArtCanvas c(100, 100);
    c.ring({50, 52}, 32, 12, Color::white());
    c.fillRoundedRect({44, 10, 40, 26}, 0, Color::clear());
    c.triangle({58, 4, 30, 30}, 90, Color::white());
    return c;
}

ArtCanvas speaker(bool on) {
    ArtCanvas c(100, 100);
    const Vec2 body[] = {{14, 38}, {34, 38}, {56, 18}, {56, 82}, {34, 62}, {14, 62}};
    c.fillPolygon(body, 6, Color::white());
    if (on) {
        for (float radius : {18.0f, 32.0f}) {
            Vec2 arc[9];
            for (int i = 0; i < 9; ++i) {
                // Nine points from -50 to 50 degrees, 12.5 apart, trace an arc about (56, 50), the
                // middle of the cone's wide end. With radius 18 the first point is near (67.6,
                // 36.2) and the fifth is (74, 50).
                const float a = (-50.0f + 12.5f * static_cast<float>(i)) * 3.14159265f / 180.0f;
                arc[i] = {56 + std::cos(a) * radius, 50 + std::sin(a) * radius};
            }
            c.polyline(arc, 9, 6, Color::white());
        }
    } else {
        // The cross replaces the waves while the cone stays where it is, so swapping the two
        // pictures does not make the icon jump.
        c.cross({64, 34, 30, 30}, 7, Color::white());
    }
    return c;
}

ArtCanvas musicNote() {
    ArtCanvas c(100, 100);
    c.fillCircle({30, 76}, 14, Color::white());
    c.fillCircle({74, 66}, 14, Color::white());
    // The stems run 2 px inside the right edges of the heads, 42 against 30 + 14 = 44, so that
    // stem and head join.
    c.line({42, 76}, {42, 20}, 7, Color::white());
    c.line({86, 66}, {86, 12}, 7, Color::white());
    c.line({42, 22}, {86, 14}, 10, Color::white());
    return c;
}

ArtCanvas muteMark() {
    // The canvas is as large as those of the note and the speaker, so at the same centre and scale
    // the slash crosses the whole icon.
    ArtCanvas c(100, 100);
    c.line({14, 14}, {86, 86}, 10, Color::rgb(0xFF5A5F));
    return c;
}

ArtCanvas bar(int w, int h, Color from, Color to) {
    ArtCanvas c(w, h);
    // Half the height as radius gives round ends, and the gradient runs along the full length.
    // Passing the same colour twice, as popup_bar_back does, gives a flat bar.
    c.fillRoundedRectLinear({0, 0, static_cast<float>(w), static_cast<float>(h)}, static_cast<float>(h) / 2, {0, 0},
                            {static_cast<float>(w), 0}, from, to);
    return c;
}

ArtCanvas triangleArt(float rotation) {
    ArtCanvas c(80, 80);
    // The 52 px box has a half diagonal of about 36.8 px, less than the 40 px from the centre to
    // the edge, so a turn about its centre stays on the canvas.
    c.triangle({14, 14, 52, 52}, rotation, Color::white());
    return c;
}

ArtCanvas adsIcon() {
    ArtCanvas c(90, 90);
    c.fillRoundedRect({6, 16, 78, 58}, 12, Color::white());
    c.triangle({34, 30, 28, 30}, 90, Color::rgb(0x3F8BFF));
    return c;
}

ArtCanvas toggleBg() {
    ArtCanvas c(140, 72);
    c.fillRoundedRect({0, 0, 140, 72}, 36, Color::rgb(0x4A4070));
    // The knob is part of the picture and sits at the right end: x = 104 is 140 - 36, the centre
    // of the end's curve, and radius 28 leaves 8 px of track around it.
    c.fillCircle({104, 36}, 28, Color::rgb(0xDBD5E4));
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerPopupArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    // The body is the one sprite here at 150 pixels per unit, about 0.51 x 1.11 units. The others
    // use 100, so the 420 x 150 button measures 4.2 x 1.5 units.
    atlas.add("rocket_body", rocketBody(), 150);
    atlas.add("rocket_icon", rocketIcon(), 100);
    // The ring and the disc behind it share a 170 px canvas and a density, so they line up when
    // placed at the same centre.
    atlas.add("rocket_gauge", ringArt(170, 14, Color::white()), 100);
    atlas.add("rocket_gauge_back", discArt(170, Color::rgb(0x463C6E), Color::rgb(0x2A2346)), 100);
    atlas.add("rocket_ready", ringArt(200, 10, Color::rgb(0xFFE27A)), 100);
    atlas.add("rocket_arrow", arrowRow(), 100);
    atlas.add("rocket_column", column(), 100);
    atlas.add("popup_panel", panel(), 100);
    atlas.add("popup_button", button(420, 150), 100);
    atlas.add("popup_close", closeIcon(), 100);
    atlas.add("popup_home", homeIcon(), 100);
    atlas.add("popup_again", againIcon(), 100);
    atlas.add("popup_sound_on", speaker(true), 100);
    atlas.add("popup_sound_off", speaker(false), 100);
    atlas.add("popup_music", musicNote(), 100);
    atlas.add("popup_mute", muteMark(), 100);
    // Back and fill have the same size and density, so a full bar covers its back exactly.
    atlas.add("popup_bar_back", bar(480, 36, Color::rgb(0x1C1733), Color::rgb(0x1C1733)), 100);
    atlas.add("popup_bar_fill", bar(480, 36, Color::rgb(0x7C5CFF), Color::rgb(0x3FD6D0)), 100);
    atlas.add("popup_knob", discArt(80, Color::white(), Color::rgb(0xC9C2DA)), 100);
    atlas.add("popup_arrow_left", triangleArt(-90), 100);
    atlas.add("popup_arrow_right", triangleArt(90), 100);
    atlas.add("popup_ads", adsIcon(), 100);
    atlas.add("popup_toggle", toggleBg(), 100);
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley

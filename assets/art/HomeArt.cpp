/*
 * Paints the home screen's pieces with Cairo, from the play button and the profile badges to small
 * icons and the screen dim. Each helper builds one picture and returns its canvas, sharing no
 * state with the others; registerHomeArt then adds them all to a single atlas under "home_" names
 * for the shared SpriteLibrary. Within a picture the order of calls is the stacking order, and
 * several shapes rely on a later one covering them. With VOLLEY_NO_CAIRO the helpers are compiled
 * out and registration does nothing.
 */
#include "assets/art/HomeArt.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "assets/art/AppArt.h"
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

#ifndef VOLLEY_NO_CAIRO
namespace {

constexpr float kPi = 3.14159265f;

ArtCanvas playButton() {
    ArtCanvas c(720, 240);
    // A radius of 100 on a height of 200 makes a full pill. The body ends at 212 of 240, which
    // leaves room below for the shadow shifted 14 down.
    const Rect r{14, 12, 692, 200};
    c.dropShadow(r, 100, {0, 14}, 14, Color{0, 0, 0, 0.45f});
    c.fillRoundedRectVertical(r, 100, Color::rgb(0xFFD45C), Color::rgb(0xFF8A2E));
    // Inset by 2 with a radius smaller by 2, so the 4-wide rim follows the body's edge.
    c.strokeRoundedRect({16, 14, 688, 196}, 98, 4, Color{1, 1, 1, 0.35f});
    c.fillRoundedRectVertical({70, 26, 580, 56}, 28, Color{1, 1, 1, 0.42f}, Color{1, 1, 1, 0.05f});
    c.triangle({150, 66, 96, 112}, 90, palette::ink());
    c.text("PLAY", {392, 150}, 104, palette::ink());
    return c;
}

ArtCanvas gearIcon() {
    ArtCanvas c(120, 120);
    c.fillCircle({60, 60}, 56, Color::rgb(0x3B3253));
    c.ring({60, 60}, 55, 3, Color{1, 1, 1, 0.14f});
    c.gear({60, 60}, 34, 8, palette::text());
    return c;
}

// A round badge with a glossy ball character: each icon in its own colours, with
// its own face and something on its head.
ArtCanvas profileIcon(int n) {
    struct Look {
        uint32_t inner, outer, ball;
        int face;   // 0 smile, 1 wink, 2 grin, 3 shades
        int extra;  // 0 none, 1 crown, 2 ears, 3 star, 4 heart, 5 bow, 6 leaf, 7 horns, 8 halo
    };
    // Sized by kHomeIconCount, with twelve rows written out. A smaller count fails to compile,
    // while a larger one leaves the extra looks zeroed, all black, so add rows along with the
    // count.
    static const Look looks[kHomeIconCount] = {
        {0x6C8BFF, 0x2E3C8C, 0xFFC94A, 0, 0}, {0xFF7AA8, 0x8C2E5A, 0x7CE8FF, 1, 5},
        {0x5BE0A0, 0x1E7A56, 0xFF8A5C, 2, 6}, {0xFFB35C, 0x8C4A1E, 0xB28CFF, 0, 1},
        {0x7C5CFF, 0x35237A, 0x9CF5D5, 3, 0}, {0xFF6B6B, 0x7A1E2E, 0xFFE27A, 0, 2},
        {0x49B3FF, 0x1B4E7A, 0xFFFFFF, 1, 3}, {0xE8307F, 0x6A1240, 0xFFD1E8, 2, 4},
        {0x3FD6D0, 0x15625F, 0xFF9A3D, 3, 7}, {0xB6E04A, 0x4C6A12, 0x49B3FF, 0, 8},
        {0xFFD447, 0x8C6A12, 0xFF5A5A, 2, 1}, {0xC12FC0, 0x4E1250, 0x66E08A, 3, 2},
    };
    // Wraps round, so n = kHomeIconCount gives the first look again. A negative n would index
    // before the table.
    const Look& l = looks[n % kHomeIconCount];
    ArtCanvas c(240, 240);
    // The ball sits 12 below the badge's centre, its top at y = 78, to leave headroom for what it
    // wears.
    const Vec2 m{120, 120}, b{120, 132};
    const float r = 54;
    const Color ball = Color::rgb(l.ball);
    c.fillCircleRadial(m, 114, {90, 75}, Color::rgb(l.inner), Color::rgb(l.outer));
    c.ring(m, 111, 7, Color{1, 1, 1, 0.85f});
    c.softDot(b, 82, ball.withAlpha(0.3f));
    const Color gold = Color::rgb(0xFFD45C);
    // The extras are split over two switches by depth. Crown, ears, horns and halo come before the
    // ball, which hides their lower parts: the crown's base at y = 84 is tucked under the ball's
    // top at 78. The others are drawn after the face.
    switch (l.extra) {
        case 1: {  // crown
            const Vec2 crown[7] = {{90, 84}, {94, 52}, {107, 70}, {120, 44}, {133, 70}, {146, 52}, {150, 84}};
            c.fillPolygon(crown, 7, gold);
            break;
        }
        case 2:  // ears
            // The side mirrors one set of points about x = 120, so the ear tips land at 70 and
            // 170.
            for (float side : {-1.0f, 1.0f}) {
                const Vec2 ear[3] = {{120 + side * 22, 88}, {120 + side * 50, 58}, {120 + side * 52, 104}};
                c.fillPolygon(ear, 3, ball);
            }
            break;
        case 7:  // horns
            for (float side : {-1.0f, 1.0f}) {
                const Vec2 horn[3] = {{120 + side * 18, 86}, {120 + side * 44, 46}, {120 + side * 42, 96}};
                c.fillPolygon(horn, 3, Color::rgb(0xFF6A5F));
            }
            break;
        case 8: c.ring({120, 62}, 30, 7, gold); break;
        default: break;
    }
    c.fillCircleRadial(b, r, {b.x - 18, b.y - 20}, Color::white(), ball);
    const Color ink = palette::ink();
    const float eyeY = b.y - 8;
    switch (l.face) {
        case 1:  // wink
            c.fillCircle({b.x - 18, eyeY}, 7, ink);
            c.line({b.x + 10, eyeY}, {b.x + 26, eyeY}, 5, ink);
            break;
        case 3:  // shades
            c.fillRoundedRect({b.x - 38, eyeY - 10, 32, 20}, 8, ink);
            c.fillRoundedRect({b.x + 6, eyeY - 10, 32, 20}, 8, ink);
            c.line({b.x - 8, eyeY - 4}, {b.x + 8, eyeY - 4}, 4, ink);
            break;
        // Smile and grin share these eyes and differ only in the mouth chosen below.
        default:
            c.fillCircle({b.x - 18, eyeY}, 7, ink);
            c.fillCircle({b.x + 18, eyeY}, 7, ink);
            break;
    }
    // Only the grin has its own mouth; wink and shades take the same smile as face 0.
    if (l.face == 2) {  // grin: an open mouth
        const Vec2 mouth[6] = {{b.x - 20, b.y + 10}, {b.x + 20, b.y + 10}, {b.x + 14, b.y + 24},
                               {b.x + 4, b.y + 29},  {b.x - 4, b.y + 29},  {b.x - 14, b.y + 24}};
        c.fillPolygon(mouth, 6, ink);
    } else {
        Vec2 smile[7];
        for (int i = 0; i < 7; ++i) {
            // Seven points from 20 to about 160 degrees. With y pointing down, a positive sine
            // lowers the point, so the ends sit high at b.y + 12.8 and the middle lowest, at b.y +
            // 22.
            const float a = (20.0f + 23.3f * static_cast<float>(i)) * kPi / 180.0f;
            smile[i] = {b.x + std::cos(a) * 20, b.y + 8 + std::sin(a) * 14};
        }
        c.polyline(smile, 7, 5, ink);
    }
    // Extras worn in front, so they must follow the ball and the face.
    switch (l.extra) {
        case 3: c.star({b.x + 40, b.y - 44}, 20, 8, 5, gold); break;
        case 4: c.heart({b.x + 22, b.y - 68, 40, 36}, Color::rgb(0xFF4D6D)); break;
        case 5: {  // bow
            const Vec2 left[3] = {{b.x + 24, b.y - 50}, {b.x + 2, b.y - 66}, {b.x + 4, b.y - 36}};
            const Vec2 right[3] = {{b.x + 24, b.y - 50}, {b.x + 46, b.y - 66}, {b.x + 44, b.y - 36}};
            c.fillPolygon(left, 3, Color::rgb(0xFF4D9A));
            c.fillPolygon(right, 3, Color::rgb(0xFF4D9A));
            c.fillCircle({b.x + 24, b.y - 50}, 7, Color::rgb(0xFFB3D1));
            break;
        }
        case 6: {  // leaf
            const Vec2 leaf[4] = {{b.x, b.y - 52}, {b.x + 22, b.y - 82}, {b.x + 44, b.y - 78}, {b.x + 14, b.y - 50}};
            c.fillPolygon(leaf, 4, Color::rgb(0x55DB7A));
            break;
        }
        default: break;
    }
    c.fillCircle({b.x - 24, b.y - 30}, 9, Color{1, 1, 1, 0.7f});
    return c;
}

// The carousel's frame: a soft halo with a bright rim, behind the centre icon.
ArtCanvas iconFrame() {
    ArtCanvas c(320, 320);
    c.softDot({160, 160}, 158, palette::accent().withAlpha(0.35f));
    c.ring({160, 160}, 138, 6, Color{1, 1, 1, 0.25f});
    return c;
}

// Round the chosen icon: a gold ring with a check badge.
ArtCanvas iconChosen() {
    ArtCanvas c(272, 272);
    c.ring({136, 136}, 128, 10, palette::accent());
    // The badge's centre is 90 right and 90 down from the middle, about 127 away, so it sits on
    // the ring of radius 128 at its lower right.
    c.fillCircle({226, 226}, 30, palette::green());
    c.ring({226, 226}, 30, 4, Color::white());
    c.check({210, 212, 32, 28}, 7, Color::white());
    return c;
}

ArtCanvas glow() {
    ArtCanvas c(640, 260);
    // Many faint layers, so the halo fades with no visible steps.
    for (int i = 0; i < 24; ++i) {
        // Each layer is 3 further in on every side, and the radius shrinks by the same amount, so
        // it stays a pill. The rim gets one layer and the middle all 24, which add up to an
        // opacity of about 1 - 0.96^24 = 0.62.
        const float g = 3.0f * static_cast<float>(i);
        c.fillRoundedRect({g, g, 640 - 2 * g, 260 - 2 * g}, 130 - g, Color{1, 1, 1, 0.04f});
    }
    return c;
}

ArtCanvas starIcon() {
    ArtCanvas c(100, 100);
    c.star({50, 54}, 44, 19, 5, Color::white());
    return c;
}

ArtCanvas gridIcon() {
    ArtCanvas c(100, 100);
    // Cells of 34 at a step of 42 leave a gap of 8 and an even margin of 12 all round.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            c.fillRoundedRect({12.0f + 42 * x, 12.0f + 42 * y, 34, 34}, 9, Color::white());
    return c;
}

ArtCanvas shareIcon() {
    ArtCanvas c(100, 100);
    const Vec2 a{28, 50}, b{72, 24}, d{72, 76};
    // Lines first, so the dots cover their ends.
    c.line(a, b, 7, Color::white());
    c.line(a, d, 7, Color::white());
    for (Vec2 p : {a, b, d}) c.fillCircle(p, 14, Color::white());
    return c;
}

ArtCanvas vibrateIcon() {
    ArtCanvas c(100, 100);
    c.fillRoundedRect({34, 14, 32, 72}, 8, Color::white());
    c.line({18, 36}, {18, 64}, 6, Color::white());
    c.line({82, 36}, {82, 64}, 6, Color::white());
    return c;
}

ArtCanvas quitIcon() {
    ArtCanvas c(140, 140);
    c.fillCircle({70, 70}, 64, Color::rgb(0x4A4070));
    c.ring({70, 76}, 32, 9, Color::rgb(0xFFB347));
    // Opens the top of the ring by painting over it in the badge's own colour, so the two must
    // stay the same. The upright stroke comes afterwards, or this patch would hide its upper part.
    c.fillRoundedRect({58, 22, 24, 30}, 0, Color::rgb(0x4A4070));
    c.line({70, 30}, {70, 70}, 10, Color::rgb(0xFFB347));
    return c;
}

ArtCanvas nameIcon() {
    ArtCanvas c(140, 140);
    c.fillCircleRadial({70, 70}, 64, {55, 50}, Color::rgb(0x7C5CFF), Color::rgb(0x3F2E8C));
    c.fillCircle({70, 54}, 20, Color::white());
    c.fillRoundedRect({36, 80, 68, 36}, 18, Color::white());
    return c;
}

// Stretched over the screen: a dim that is see-through at full alpha.
ArtCanvas dimArt() {
    // One flat colour, so a few pixels are enough however far it is stretched.
    ArtCanvas c(8, 8);
    c.fillRoundedRect({0, 0, 8, 8}, 0, Color{0.03f, 0.02f, 0.08f, 0.62f});
    return c;
}

}  // namespace
#endif  // VOLLEY_NO_CAIRO

void registerHomeArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    // With no render system there is nothing to build the atlas with, and no sprite is registered.
    if (!rs) return;
    engine::AtlasBuilder atlas(2048, 2);
    atlas.add("home_play", playButton(), 100);
    atlas.add("home_gear", gearIcon(), 100);
    // The number in the name is the index given to profileIcon, from "home_icon0" up to
    // kHomeIconCount - 1.
    for (int i = 0; i < kHomeIconCount; ++i) atlas.add("home_icon" + std::to_string(i), profileIcon(i), 100);
    atlas.add("home_icon_frame", iconFrame(), 100);
    atlas.add("home_icon_chosen", iconChosen(), 100);
    atlas.add("home_glow", glow(), 100);
    atlas.add("home_star", starIcon(), 100);
    atlas.add("home_grid", gridIcon(), 100);
    atlas.add("home_share", shareIcon(), 100);
    atlas.add("home_vibrate", vibrateIcon(), 100);
    atlas.add("home_quit", quitIcon(), 100);
    atlas.add("home_name", nameIcon(), 100);
    atlas.add("home_dim", dimArt(), 100);
    // Comes after every add, since this call turns the collected pictures into the atlas and its
    // sprites.
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley

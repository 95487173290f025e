/*
 * Paints the ranking's pictures with Cairo once, when registerFlagArt runs, and packs them into
 * one atlas for the shared SpriteLibrary. The table in flags() is the single source: its codes
 * name the sprites, its functions paint them and its order becomes the list's order. flagPicture
 * sets up a clipped 96 by 64 field, calls one painter on it and finishes the edge; the medals and
 * the podium have canvases of their own. With VOLLEY_NO_CAIRO the painters and the table are
 * compiled out, and flagCodes() rebuilds the list from numbers kept in the library, which must be
 * loaded before its first call.
 */
#include "assets/art/FlagArt.h"

#ifndef VOLLEY_NO_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>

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

namespace {

// Each flag's place in the list, kept with the art so that baked art brings the list.
constexpr const char* kFlagOrder = "rank_flag_order.";

#ifndef VOLLEY_NO_CAIRO
constexpr float kPi = 3.14159265f;
constexpr int kFlagW = 96, kFlagH = 64;
// The painters work in this float space, origin at the top left and y downwards. They may run past
// its edges, since flagPicture has set a clip before they start.
constexpr float W = kFlagW, H = kFlagH;

Color hex(uint32_t rgb) { return Color::rgb(rgb); }
const Color kWhite = Color::white();

// Bands across (top to bottom) or along (left to right), by weight.
void bands(ArtCanvas& c, std::initializer_list<std::pair<Color, float>> parts, bool vertical) {
    // Weights are relative, so they need not add up to anything special: 1, 1, 2, 1, 1 over a
    // height of 64 gives 10.67 for a single part and 21.33 for the double one.
    float total = 0;
    for (const auto& p : parts) total += p.second;
    float at = 0;
    for (const auto& [color, weight] : parts) {
        const float span = (vertical ? W : H) * weight / total;
        // A hair of overlap, so no seam shows between bands.
        const Rect r = vertical ? Rect{at, 0, span + 0.5f, H} : Rect{0, at, W, span + 0.5f};
        // List order matters: each later band covers the half pixel its neighbour spilled, so the
        // border sits exactly at the later band's start. The last band's spill falls outside the
        // flag and is clipped.
        c.fillRoundedRect(r, 0, color);
        at += span;
    }
}
void across(ArtCanvas& c, std::initializer_list<std::pair<Color, float>> parts) { bands(c, parts, false); }
void along(ArtCanvas& c, std::initializer_list<std::pair<Color, float>> parts) { bands(c, parts, true); }

void fillAll(ArtCanvas& c, Color color) { c.fillRoundedRect({0, 0, W, H}, 0, color); }

// The cross of the northern flags, its upright set towards the hoist.
void nordicCross(ArtCanvas& c, Color cross, float width) {
    // Both bars are centred on their axis, the upright at x = 34.56, so a second call with a
    // smaller width lies evenly inside the first and leaves a border.
    const float x = W * 0.36f;
    c.fillRoundedRect({x - width / 2, 0, width, H}, 0, cross);
    c.fillRoundedRect({0, H / 2 - width / 2, W, width}, 0, cross);
}

// The arm is measured from the centre, so the cross is twice as long. An arm of W overshoots the
// flag and reaches its edges after clipping, while 17 gives a free-standing cross 34 long.
void centredCross(ArtCanvas& c, Color cross, float arm, float width) {
    c.fillRoundedRect({W / 2 - width / 2, H / 2 - arm, width, arm * 2}, 0, cross);
    c.fillRoundedRect({W / 2 - arm, H / 2 - width / 2, arm * 2, width}, 0, cross);
}

void starAt(ArtCanvas& c, Vec2 at, float r, Color color) { c.star(at, r, r * 0.4f, 5, color); }

// A stroke along a line, clipped to the flag (the diagonals of the union flag).
void band(ArtCanvas& c, Vec2 a, Vec2 b, float width, Color color) {
    // Cap, width and colour are set straight on the canvas's Cairo context, so they are saved and
    // restored to keep them from leaking into the next shape.
    cairo_t* cr = c.cairo();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void unionFlag(ArtCanvas& c) {
    fillAll(c, hex(0x012169));
    // Both white diagonals go down before either red one, or the second white would cut through
    // the first red. Red 4.5 over white 13 leaves 4.25 of white on each side.
    band(c, {0, 0}, {W, H}, 13, kWhite);
    band(c, {W, 0}, {0, H}, 13, kWhite);
    band(c, {0, 0}, {W, H}, 4.5f, hex(0xC8102E));
    band(c, {W, 0}, {0, H}, 4.5f, hex(0xC8102E));
    // The upright cross comes last because it must cover the diagonals where they meet. Red 12
    // over white 21 leaves a 4.5 border.
    centredCross(c, kWhite, W, 21);
    centredCross(c, hex(0xC8102E), W, 12);
}

void stripesAndStars(ArtCanvas& c) {
    // Even stripes are red, so the first and the thirteenth both are. Each is about 4.9 high.
    for (int i = 0; i < 13; ++i)
        c.fillRoundedRect({0, H * i / 13.0f, W, H / 13.0f + 0.5f}, 0, i % 2 ? kWhite : hex(0xB22234));
    // Seven stripes high, so its lower edge falls on the border between the seventh stripe, red,
    // and the eighth, white.
    const Rect canton{0, 0, W * 0.42f, H * 7 / 13.0f};
    c.fillRoundedRect(canton, 0, hex(0x3C3B6E));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            // Odd rows sit 0.35 of a column further right, which staggers the dots: the first row
            // starts at about x = 5.1 and the second at 7.8, with a column step of about 7.75.
            const float x = canton.w * (col + 0.5f + (row % 2 ? 0.25f : -0.1f)) / 5.2f;
            const float y = canton.h * (row + 0.6f) / 4.3f;
            c.fillCircle({x + 2, y}, 1.6f, kWhite);
        }
}

void taegeuk(ArtCanvas& c) {
    fillAll(c, kWhite);
    const Vec2 o{W / 2, H / 2};
    const float r = H * 0.24f;
    // The swirl is built in layers: a full blue disc, a red half over it, then two half-size discs
    // on the dividing line that bend the border into an S.
    c.fillCircle(o, r, hex(0x0047A0));
    cairo_t* cr = c.cairo();
    cairo_save(cr);
    cairo_translate(cr, o.x, o.y);
    cairo_rotate(cr, 0.59);  // the swirl leans as on the flag
    cairo_set_source_rgba(cr, 0.804, 0.180, 0.227, 1);
    // With y pointing down, angles from pi to 2 pi sweep over the top, so this fills the upper
    // half before the rotation is applied.
    cairo_arc(cr, 0, 0, r, kPi, 2 * kPi);
    cairo_fill(cr);
    cairo_arc(cr, -r / 2, 0, r / 2, 0, 2 * kPi);
    cairo_fill(cr);
    // The same blue as the disc, 0x0047A0 written as fractions (71 / 255 = 0.278, 160 / 255 =
    // 0.627). The two must match, or this lobe shows an outline against the lower half.
    cairo_set_source_rgba(cr, 0, 0.278, 0.627, 1);
    cairo_arc(cr, r / 2, 0, r / 2, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_restore(cr);
    // The four trigrams, as short bars across the diagonals.
    for (int k = 0; k < 4; ++k) {
        // The low bit of k picks left or right, the high one top or bottom: k = 1 gives (1, -1),
        // the upper right corner.
        const float sx = k % 2 ? 1.0f : -1.0f, sy = k / 2 ? 1.0f : -1.0f;
        cairo_save(cr);
        cairo_translate(cr, o.x + sx * W * 0.31f, o.y + sy * H * 0.31f);
        // Turned to the diagonal's angle plus a quarter turn, so the bars' long side lies across
        // it: for k = 3 that is 33.7 + 90 = 123.7 degrees. The bars, 2.2 thick and 3.4 apart, then
        // stack along the diagonal.
        cairo_rotate(cr, std::atan2(sy * H, sx * W) + kPi / 2);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        for (int bar = -1; bar <= 1; ++bar) cairo_rectangle(cr, -6.5, bar * 3.4 - 1.1, 13, 2.2);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The bite is painted over the white disc, not cut out, so the ground must be the field's own
// colour. With r = 16 at x = 38.4 the disc ends at 54.4 and the bite at 55.2, which leaves the
// crescent open on the right.
void crescent(ArtCanvas& c, Vec2 at, float r, Color ground) {
    c.fillCircle(at, r, kWhite);
    c.fillCircle({at.x + r * 0.25f, at.y}, r * 0.8f, ground);
    starAt(c, {at.x + r * 0.95f, at.y}, r * 0.42f, kWhite);
}

void maple(ArtCanvas& c) {
    along(c, {{hex(0xD80621), 1}, {kWhite, 2}, {hex(0xD80621), 1}});
    const Vec2 o{W / 2, H / 2 - 1};
    // The leaf is simplified to an eleven-pointed star 34 across, inside the white field that runs
    // from 24 to 72. The stalk starts within the star, so no gap shows between them.
    c.star(o, 17, 8.5f, 11, hex(0xD80621));
    c.fillRoundedRect({o.x - 1.5f, o.y + 8, 3, 11}, 1, hex(0xD80621));
}

void sun(ArtCanvas& c, Vec2 at, float r, Color color) {
    c.star(at, r, r * 0.62f, 16, color);
    c.fillCircle(at, r * 0.55f, color);
}

// The picture registered under kDefaultFlag. It uses the app's palette in place of national
// colours.
void globe(ArtCanvas& c) {
    fillAll(c, palette::panel());
    c.fillRoundedRect({0, 0, W, H}, 0, Color{1, 1, 1, 0.06f});
    const Vec2 o{W / 2, H / 2};
    const Color line = palette::textDim();
    c.ring(o, 20, 3, line);
    c.line({o.x - 20, o.y}, {o.x + 20, o.y}, 2.5f, line);
    cairo_t* cr = c.cairo();
    cairo_save(cr);
    cairo_translate(cr, o.x, o.y);
    cairo_scale(cr, 0.45, 1);
    cairo_arc(cr, 0, 0, 20, 0, 2 * kPi);
    // Restoring before the stroke matters: the path keeps its squeezed shape, 9 by 20, but the pen
    // is no longer scaled, so the meridian has an even width all round. The width and colour set
    // next stay on the context until flagPicture restores it.
    cairo_restore(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_set_source_rgba(cr, line.r, line.g, line.b, line.a);
    cairo_stroke(cr);
}

// One entry of the table. The code serves as sprite name, as key for the saved place and as the
// text flagCodes() hands out, so it must be unique. It is a bare pointer, which suits the string
// literals used here.
struct Flag {
    const char* code;
    std::function<void(ArtCanvas&)> draw;
};

// Built on the first call and kept for the whole run. A new flag needs only an entry here, as
// registration and flagCodes() both walk this table; moving an entry changes the order of the
// list.
const std::vector<Flag>& flags() {
    static const std::vector<Flag> all = {
        {"kr", taegeuk},
        {"us", stripesAndStars},
        {"jp", [](ArtCanvas& c) { fillAll(c, kWhite); c.fillCircle({W / 2, H / 2}, H * 0.3f, hex(0xBC002D)); }},
        {"gb", unionFlag},
        {"de", [](ArtCanvas& c) { across(c, {{hex(0x000000), 1}, {hex(0xDD0000), 1}, {hex(0xFFCE00), 1}}); }},
        {"fr", [](ArtCanvas& c) { along(c, {{hex(0x0055A4), 1}, {kWhite, 1}, {hex(0xEF4135), 1}}); }},
        {"it", [](ArtCanvas& c) { along(c, {{hex(0x009246), 1}, {kWhite, 1}, {hex(0xCE2B37), 1}}); }},
        {"es", [](ArtCanvas& c) { across(c, {{hex(0xAA151B), 1}, {hex(0xF1BF00), 2}, {hex(0xAA151B), 1}}); }},
        {"ru", [](ArtCanvas& c) { across(c, {{kWhite, 1}, {hex(0x0039A6), 1}, {hex(0xD52B1E), 1}}); }},
        {"nl", [](ArtCanvas& c) { across(c, {{hex(0xAE1C28), 1}, {kWhite, 1}, {hex(0x21468B), 1}}); }},
        {"pl", [](ArtCanvas& c) { across(c, {{kWhite, 1}, {hex(0xDC143C), 1}}); }},
        {"ua", [](ArtCanvas& c) { across(c, {{hex(0x0057B7), 1}, {hex(0xFFD700), 1}}); }},
        {"id", [](ArtCanvas& c) { across(c, {{hex(0xCE1126), 1}, {kWhite, 1}}); }},
        {"at", [](ArtCanvas& c) { across(c, {{hex(0xC8102E), 1}, {kWhite, 1}, {hex(0xC8102E), 1}}); }},
        {"be", [](ArtCanvas& c) { along(c, {{hex(0x2D2926), 1}, {hex(0xFDDA24), 1}, {hex(0xEF3340), 1}}); }},
        {"ie", [](ArtCanvas& c) { along(c, {{hex(0x169B62), 1}, {kWhite, 1}, {hex(0xFF883E), 1}}); }},
        {"ng", [](ArtCanvas& c) { along(c, {{hex(0x008751), 1}, {kWhite, 1}, {hex(0x008751), 1}}); }},
        {"co", [](ArtCanvas& c) { across(c, {{hex(0xFCD116), 2}, {hex(0x003893), 1}, {hex(0xCE1126), 1}}); }},
        {"th",
         [](ArtCanvas& c) {
             across(c, {{hex(0xA51931), 1}, {hex(0xF4F5F8), 1}, {hex(0x2D2A4A), 2}, {hex(0xF4F5F8), 1},
                        {hex(0xA51931), 1}});
         }},
        {"se", [](ArtCanvas& c) { fillAll(c, hex(0x006AA7)); nordicCross(c, hex(0xFECC00), 11); }},
        {"fi", [](ArtCanvas& c) { fillAll(c, kWhite); nordicCross(c, hex(0x002F6C), 13); }},
        {"dk", [](ArtCanvas& c) { fillAll(c, hex(0xC8102E)); nordicCross(c, kWhite, 9); }},
        {"no",
         [](ArtCanvas& c) {
             fillAll(c, hex(0xBA0C2F));
             // White 15 under blue 7 leaves a white border 4 wide along both bars, so the wide
             // cross has to come first.
             nordicCross(c, kWhite, 15);
             nordicCross(c, hex(0x00205B), 7);
         }},
        {"ch", [](ArtCanvas& c) { fillAll(c, hex(0xDA291C)); centredCross(c, kWhite, 17, 11); }},
        {"ca", maple},
        {"br",
         [](ArtCanvas& c) {
             fillAll(c, hex(0x009C3B));
             const Vec2 diamond[] = {{W / 2, 7}, {W - 9, H / 2}, {W / 2, H - 7}, {9, H / 2}};
             c.fillPolygon(diamond, 4, hex(0xFFDF00));
             c.fillCircle({W / 2, H / 2}, 13, hex(0x002776));
             c.line({W / 2 - 12, H / 2 - 2}, {W / 2 + 12, H / 2 + 3}, 2.5f, kWhite);
         }},
        {"mx",
         [](ArtCanvas& c) {
             along(c, {{hex(0x006847), 1}, {kWhite, 1}, {hex(0xCE1126), 1}});
             c.fillCircle({W / 2, H / 2}, 8, hex(0x8C6A2F));
             c.ring({W / 2, H / 2 + 1}, 10, 2, hex(0x3E8E41));
         }},
        {"ar",
         [](ArtCanvas& c) {
             across(c, {{hex(0x74ACDF), 1}, {kWhite, 1}, {hex(0x74ACDF), 1}});
             sun(c, {W / 2, H / 2}, 9, hex(0xF6B40E));
         }},
        {"tr", [](ArtCanvas& c) { fillAll(c, hex(0xE30A17)); crescent(c, {W * 0.4f, H / 2}, 16, hex(0xE30A17)); }},
        {"vn", [](ArtCanvas& c) { fillAll(c, hex(0xDA251D)); starAt(c, {W / 2, H / 2 + 1}, 20, hex(0xFFFF00)); }},
        {"cn",
         [](ArtCanvas& c) {
             fillAll(c, hex(0xEE1C25));
             // The small stars curve round the large one. The nearest centre is about 18.6 away,
             // more than the two radii together (11 + 3.6), so they don't touch.
             starAt(c, {17, 17}, 11, hex(0xFFFF00));
             const Vec2 small[] = {{32, 6}, {38, 13}, {38, 23}, {32, 30}};
             for (Vec2 p : small) starAt(c, p, 3.6f, hex(0xFFFF00));
         }},
        {"in",
         [](ArtCanvas& c) {
             across(c, {{hex(0xFF9933), 1}, {kWhite, 1}, {hex(0x138808), 1}});
             c.ring({W / 2, H / 2}, 8, 2, hex(0x000080));
             // Twelve spokes, 30 degrees apart, each from the centre out to the ring's radius of
             // 8.
             for (int k = 0; k < 12; ++k) {
                 const float a = kPi * k / 6;
                 c.line({W / 2, H / 2}, {W / 2 + std::cos(a) * 8, H / 2 + std::sin(a) * 8}, 1, hex(0x000080));
             }
         }},
        {"pt",
         [](ArtCanvas& c) {
             // Weights 2 and 3 put the border at 0.4 of the width, x = 38.4. The emblem below is
             // centred on the same W * 0.4, so change them together.
             along(c, {{hex(0x046A38), 2}, {hex(0xDA291C), 3}});
             c.ring({W * 0.4f, H / 2}, 12, 4, hex(0xFFE900));
             c.fillRoundedRect({W * 0.4f - 6, H / 2 - 8, 12, 15}, 4, kWhite);
             c.fillRoundedRect({W * 0.4f - 3.5f, H / 2 - 5, 7, 9}, 2, hex(0x0B3F8A));
         }},
        {"cl",
         [](ArtCanvas& c) {
             across(c, {{kWhite, 1}, {hex(0xD52B1E), 1}});
             // A square as high as the white band, half the flag's height, so its lower edge meets
             // the start of the red one.
             c.fillRoundedRect({0, 0, H / 2, H / 2}, 0, hex(0x0039A6));
             starAt(c, {H / 4, H / 4 + 1}, 8, kWhite);
         }},
        {"au",
         [](ArtCanvas& c) {
             fillAll(c, hex(0x012169));
             // The union flag's crosses in the canton, then the southern stars.
             band(c, {0, 0}, {W / 2, H / 2}, 6, kWhite);
             band(c, {W / 2, 0}, {0, H / 2}, 6, kWhite);
             band(c, {0, 0}, {W / 2, H / 2}, 2, hex(0xC8102E));
             band(c, {W / 2, 0}, {0, H / 2}, 2, hex(0xC8102E));
             // As on the full union flag, the upright cross goes over the diagonals, white before
             // red. Red 6 on white 10 leaves 2 on each side, and every bar ends at the canton's 48
             // by 32.
             c.fillRoundedRect({W / 4 - 5, 0, 10, H / 2}, 0, kWhite);
             c.fillRoundedRect({0, H / 4 - 5, W / 2, 10}, 0, kWhite);
             c.fillRoundedRect({W / 4 - 3, 0, 6, H / 2}, 0, hex(0xC8102E));
             c.fillRoundedRect({0, H / 4 - 3, W / 2, 6}, 0, hex(0xC8102E));
             c.star({W / 4, H * 0.76f}, 7, 3.2f, 7, kWhite);
             const Vec2 cross[] = {{W * 0.76f, H * 0.2f}, {W * 0.64f, H * 0.45f}, {W * 0.88f, H * 0.4f},
                                   {W * 0.76f, H * 0.82f}};
             for (Vec2 p : cross) c.star(p, 4.5f, 2, 7, kWhite);
         }},
    };
    return all;
}

// The flag under a rounded clip, with a faint sheen and an edge so white fields
// still read against a light row.
ArtCanvas flagPicture(const std::function<void(ArtCanvas&)>& draw) {
    // The 4 extra pixels make room round the flag, which sits at (2, 1): 2 on the left and right,
    // 1 above and 3 below, where the shadow shows.
    ArtCanvas c(kFlagW + 4, kFlagH + 4);
    cairo_t* cr = c.cairo();
    // Leaves before any painter runs, since several of them use the context directly.
    if (!cr) return c;
    c.fillRoundedRect({1, 2, W + 2, H + 2}, 9, Color{0, 0, 0, 0.28f});
    cairo_save(cr);
    cairo_translate(cr, 2, 1);
    const double r = 8;
    // Starts a fresh path, so no stray line joins an earlier point to the first arc. Cairo links
    // the four corner arcs with straight edges, and closing the path adds the last one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, W - r, r, r, -kPi / 2, 0);
    cairo_arc(cr, W - r, H - r, r, 0, kPi / 2);
    cairo_arc(cr, r, H - r, r, kPi / 2, kPi);
    cairo_arc(cr, r, r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
    cairo_clip(cr);
    // Runs with the origin moved to the flag's corner and the clip in force; this is what lets
    // painters use plain 0 to W and 0 to H.
    draw(c);
    // White fading out by the middle, then a slight darkening towards the bottom. It is painted
    // before the restore, so the rounded clip still bounds it.
    cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 0, 0, H);
    cairo_pattern_add_color_stop_rgba(sheen, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(sheen, 0.5, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(sheen, 1, 0, 0, 0, 0.12);
    cairo_set_source(cr, sheen);
    cairo_paint(cr);
    cairo_pattern_destroy(sheen);
    cairo_restore(cr);
    // The clip and the shift are gone here, so these are canvas coordinates: the flag's corner (2,
    // 1) plus half a pixel. That puts the one-pixel line just inside the edge, and the radius
    // shrinks from 8 to 7.5 to match.
    c.strokeRoundedRect({2.5f, 1.5f, W - 1, H - 1}, 7.5f, 1, Color{0, 0, 0, 0.25f});
    return c;
}

// The face runs from light to base, dark is used for the rim and the digit, and ribbon for the
// tails.
struct MedalTone {
    Color light, base, dark, ribbon;
};

// A medal on its ribbon, the place struck in the middle.
ArtCanvas medalPicture(int place) {
    static const MedalTone tones[3] = {
        {hex(0xFFF1A8), hex(0xF5B921), hex(0x9A6A06), hex(0xE0474C)},
        {hex(0xFFFFFF), hex(0xC3CCD8), hex(0x6E7A8C), hex(0x3F8BFF)},
        {hex(0xFFD2A6), hex(0xD9844A), hex(0x83441C), hex(0x35D07F)},
    };
    // Rows are in order of place, and a place out of range takes the nearest one: 0 gives the
    // first row, 7 the third. The digit below is clamped the same way, so metal and number agree.
    const MedalTone& t = tones[std::clamp(place, 1, 3) - 1];
    ArtCanvas c(120, 120);
    const Vec2 o{60, 70};
    // Two tails of ribbon behind the disc.
    const Color ribbonDark{t.ribbon.r * 0.7f, t.ribbon.g * 0.7f, t.ribbon.b * 0.7f, 1};
    const Vec2 left[] = {{24, 4}, {46, 4}, {66, 50}, {46, 56}};
    const Vec2 right[] = {{74, 4}, {96, 4}, {74, 56}, {54, 50}};
    // The tails go first, as the disc, whose top is at y = 28, has to cover their lower ends.
    c.fillPolygon(left, 4, t.ribbon);
    c.fillPolygon(right, 4, ribbonDark);
    c.softDot({o.x, o.y + 4}, 50, Color{0, 0, 0, 0.35f});
    // The dark disc is 4 wider in radius than the lit one over it, and what stays visible forms
    // the rim.
    c.fillCircle(o, 42, t.dark);
    c.fillCircleRadial(o, 38, {o.x - 14, o.y - 16}, t.light, t.base);
    c.ring(o, 29, 2.5f, Color{t.dark.r, t.dark.g, t.dark.b, 0.45f});
    const char digits[2] = {static_cast<char>('0' + std::clamp(place, 1, 3)), 0};
    // A pale copy, shifted right and down, goes under the dark digit and reads as the lit edge of
    // an engraving. Swapped, it would veil the digit.
    c.text(digits, {o.x + 1, o.y + 14 + 1.5f}, 40, Color{1, 1, 1, 0.5f});
    c.text(digits, {o.x, o.y + 14}, 40, t.dark);
    c.star({o.x + 22, o.y - 24}, 7, 2, 4, Color{1, 1, 1, 0.85f});
    return c;
}

// Three steps of a podium with a star over the top one, kept to the left of the
// picture so a long caption beside it has room.
ArtCanvas podiumIcon() {
    ArtCanvas c(100, 100);
    // All three steps end at y = 92 and touch side by side from x = 2 to 68. The star is centred
    // at 35, the middle of the tallest step.
    c.fillRoundedRect({2, 58, 22, 34}, 4, Color::white());
    c.fillRoundedRect({24, 42, 22, 50}, 4, Color::white());
    c.fillRoundedRect({46, 66, 22, 26}, 4, Color::white());
    c.star({35, 22}, 15, 6.5f, 5, palette::accent());
    return c;
}
#endif  // VOLLEY_NO_CAIRO

}  // namespace

namespace rankart {
// Filled once, on the first call, and returned by reference for the rest of the run. In a baked
// build the library's numbers must be there by then, as an empty result would be kept too.
const std::vector<std::string>& flagCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
#ifndef VOLLEY_NO_CAIRO
        for (const Flag& f : flags()) out.emplace_back(f.code);
#else
        // The place comes first in the pair, so the plain sort restores the table's order whatever
        // order the library lists its numbers in. "rank_flag_order.kr" with 0 becomes (0, "kr").
        std::vector<std::pair<float, std::string>> placed;
        for (const auto& [name, place] : engine::SpriteLibrary::shared().numbers())
            if (name.starts_with(kFlagOrder)) placed.emplace_back(place, name.substr(std::strlen(kFlagOrder)));
        std::sort(placed.begin(), placed.end());
        for (auto& [place, code] : placed) out.push_back(std::move(code));
#endif
        return out;
    }();
    return codes;
}
// Builds the name without checking it; only places 1 to 3 are registered.
std::string medal(int place) { return "ranking_medal_" + std::to_string(place); }
}  // namespace rankart

void registerFlagArt(engine::Engine& e) {
#ifndef VOLLEY_NO_CAIRO
    auto* rs = e.subsystem<engine::RenderSystem>();
    // Without a render system nothing is registered, neither the pictures nor the places.
    if (!rs) return;
    engine::AtlasBuilder atlas(1024, 2);
    float order = 0;
    for (const Flag& f : flags()) {
        atlas.add(f.code, flagPicture(f.draw), 100);
        // Stores the index beside the art as 0, 1, 2 and so on, which is what flagCodes() reads
        // when the table is compiled out.
        engine::SpriteLibrary::shared().setNumber(std::string(kFlagOrder) + f.code, order++);
    }
    // Added apart from the table, so it has no place in the order and never appears in
    // flagCodes().
    atlas.add(rankart::kDefaultFlag, flagPicture(globe), 100);
    for (int place = 1; place <= 3; ++place) atlas.add(rankart::medal(place), medalPicture(place), 100);
    atlas.add(rankart::kIcon, podiumIcon(), 100);
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#else
    (void)e;  // baked: loaded before the game registers (loadBakedArt)
#endif
}

}  // namespace volley

/*
 * Paints the pieces of the all-clear and lucky shows once at start, then puts them together again
 * on each frame. registerEffectArt draws the pieces with Cairo, packs them into an atlas and
 * caches their sprites in one shared Pieces. The all-clear lettering goes in one sprite a letter,
 * with the letters' places stored as library numbers that wordOf reads back. drawAllClear and
 * drawLucky keep nothing between frames: what they show is worked out afresh from the state's
 * normalised time and skin. Registration has to come first, because the callbacks skip sprites
 * that are not there. Without Cairo, the sprites must already be in the library.
 */
#include "assets/art/EffectArt.h"

#ifndef VOLLEY_NO_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/art/AppArt.h"
#include "assets/art/PlayArt.h"
#include "platform/art/ArtCanvas.h"
#include "platform/art/AtlasBuilder.h"
#include "platform/art/SpriteLibrary.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkeletonAnimation.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UiDraw.h"

namespace volley {

using engine::ArtCanvas;
using engine::Color;
using engine::Ease;
using engine::Rect;
using engine::SpriteRef;
using engine::Vec2;

namespace {

// The two moods of the all-clear: cool, and hot for a big volley.
Color coolHeat() { return Color::rgb(0x4FD8FF); }
// Both colours stay outside the Cairo guard: the ribbons are painted with them at start, and
// drawAllClear also tints rays, glow and sparkles with them in builds that paint nothing.
Color hotHeat() { return Color::rgb(0xFFB52E); }

#ifndef VOLLEY_NO_CAIRO
constexpr const char* kFont = "Quicksand";

// --- painting at start ---

struct TextStyle {
    // The gradient runs from top to bottom. The rim is stroked along the letter's outline and its
    // inner half is then covered by the fill, so a rimWidth of 14 shows as 7 pixels outside the
    // letter.
    Color top, bottom, rim;
    float rimWidth = 14;
};

const TextStyle kCool{Color::rgb(0xFFFFFF), Color::rgb(0x5FDcFF), Color::rgb(0x17407A)};
const TextStyle kHot{Color::rgb(0xFFF4C4), Color::rgb(0xFFA21F), Color::rgb(0x7A2410)};
const TextStyle kLuckyText{Color::rgb(0xFFF7C9), Color::rgb(0xFFC233), Color::rgb(0x145A30)};

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The font belongs to the Cairo context, so it is set again before each measurement or text path;
// a fresh canvas starts without it.
void selectFont(cairo_t* cr, float size) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

// Game-style lettering: a soft drop, a dark rim, a top-to-bottom gradient and a gloss
// over the upper part. `x` is the pen position on the baseline.
void styledText(ArtCanvas& c, const char* s, double x, double baseline, float size, const TextStyle& st) {
    // A canvas without a context is left as it is, so callers need no check of their own before
    // lettering.
    cairo_t* cr = c.cairo();
    if (!cr) return;
    cairo_save(cr);
    selectFont(cr, size);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The drop sits 5% of the size lower, 7.5 pixels at size 150. Its stroke is 8 wider than the
    // rim's, so with a rim of 14 it reaches 11 pixels past the outline against the rim's 7, and a
    // dark edge stays visible all round.
    cairo_move_to(cr, x, baseline + size * 0.05);
    cairo_text_path(cr, s);
    setSource(cr, Color{0.03f, 0.02f, 0.08f, 0.55f});
    cairo_set_line_width(cr, st.rimWidth + 8);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);

    // The fill above used up the path, so the outline is laid again, this time on the true
    // baseline. The rim goes first and the gradient covers its inner half.
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, s);
    setSource(cr, st.rim);
    cairo_set_line_width(cr, st.rimWidth);
    cairo_stroke_preserve(cr);
    // The gradient spans the height of the capitals, 108 pixels above the baseline at size 150.
    // Anything below the baseline keeps the bottom colour, since Cairo extends a gradient's end
    // colours.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, baseline - size * 0.72, 0, baseline);
    cairo_pattern_add_color_stop_rgba(p, 0, st.top.r, st.top.g, st.top.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.45, st.top.r * 0.5 + st.bottom.r * 0.5, st.top.g * 0.5 + st.bottom.g * 0.5,
                                      st.top.b * 0.5 + st.bottom.b * 0.5, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, st.bottom.r, st.bottom.g, st.bottom.b, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // The clip keeps the gloss inside the letters. At size 150 the gloss band runs from 120 down
    // to 66 pixels above the baseline, and the rectangle can span the whole canvas because the
    // clip cuts it. The restore below lifts the clip again.
    cairo_clip(cr);
    setSource(cr, Color{1, 1, 1, 0.32f});
    cairo_rectangle(cr, 0, baseline - size * 0.8, c.width(), size * 0.36);
    cairo_fill(cr);
    cairo_restore(cr);
    // cairo_restore does not bring back or clear the path, so it is emptied separately and the
    // next drawing on this canvas starts fresh.
    cairo_new_path(cr);
}

struct FontMetrics {
    float ascent, descent;
};

// The font's line extents, not those of one letter: each letter canvas of a word gets the same
// height and baseline, so the sprites line up when drawn at the same y.
FontMetrics metrics(cairo_t* cr, float size) {
    selectFont(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    return {static_cast<float>(fe.ascent), static_cast<float>(fe.descent)};
}

// The pen's step to the next letter rather than the width of the ink, so a space, which has no
// ink, still measures as a gap.
float advance(cairo_t* cr, const char* s, float size) {
    selectFont(cr, size);
    cairo_text_extents_t te;
    cairo_text_extents(cr, s, &te);
    return static_cast<float>(te.x_advance);
}

// One word drawn a letter at a time, so the letters can pop in one after another;
// where each letter sits goes into the library's numbers (wordOf reads it back).
void paintWord(engine::AtlasBuilder& atlas, const std::string& prefix, const char* text, float size,
               const TextStyle& st) {
    // Measured at full scale: the letters' places do not follow the art's resolution.
    ArtCanvas probe(4, 4, 1);
    // Leaving before the width is stored means wordOf has no measured word to read back.
    cairo_t* cr = probe.cairo();
    if (!cr) return;
    engine::SpriteLibrary& library = engine::SpriteLibrary::shared();
    const FontMetrics fm = metrics(cr, size);
    // The margin has to hold the rim and the drop. With a rim of 14 it is 26 pixels, while the
    // drop at size 150 reaches 11 pixels past the outline and sits 7.5 lower, 18.5 together, so
    // nothing is cut off.
    const float pad = st.rimWidth + 12;
    const float spacing = size * 0.04f;
    std::vector<float> adv;
    float width = 0;
    for (const char* p = text; *p; ++p) {
        char one[2] = {*p, 0};
        adv.push_back(advance(cr, one, size) + spacing);
        width += adv.back();
    }
    library.setNumber(prefix + "width", width);
    // Places are counted from the word's centre. In a word 900 wide the pen starts at -450, and a
    // first letter with an advance of 100 is centred at -400.
    float pen = -width * 0.5f;
    int i = 0;
    for (const char* p = text; *p; ++p, ++i) {
        const float a = adv[static_cast<size_t>(i)];
        // A space gets no sprite but still uses up its index and its advance: \"ALL CLEAR\" yields
        // the numbers 0 to 2 and 4 to 8. wordOf skips spaces in the same way, and the two must
        // stay in step.
        if (*p != ' ') {
            char one[2] = {*p, 0};
            const int cw = static_cast<int>(std::ceil(a + pad * 2));
            const int ch = static_cast<int>(std::ceil(fm.ascent + fm.descent + pad * 2));
            ArtCanvas c(cw, ch);
            // Half the spacing goes before the letter and half after it, so the letter sits in the
            // middle of its slot and the canvas centre matches the stored x, apart from rounding
            // up to whole pixels.
            styledText(c, one, pad + spacing * 0.5f, pad + fm.ascent, size, st);
            const std::string name = prefix + std::to_string(i);
            library.setNumber(name + ".x", pen + a * 0.5f);
            atlas.add(name, std::move(c), 100);
        }
        pen += a;
    }
}

ArtCanvas raysArt() {
    // Sixteen wedges fading out from the middle; tinted when drawn.
    const int px = 640;
    ArtCanvas c(px, px);
    cairo_t* cr = c.cairo();
    if (!cr) return c;
    const double m = px / 2.0, r = px / 2.0;
    for (int i = 0; i < 16; ++i) {
        // A wedge every 22.5 degrees, in two widths by turns: even ones span 11.25 degrees, odd
        // ones 7.2. The gaps let a second, counter-turning copy show through.
        double a = i * engine::kPi * 2 / 16, half = engine::kPi / 16 * (i % 2 ? 0.32 : 0.5);
        cairo_move_to(cr, m, m);
        cairo_line_to(cr, m + std::cos(a - half) * r, m + std::sin(a - half) * r);
        cairo_line_to(cr, m + std::cos(a + half) * r, m + std::sin(a + half) * r);
        cairo_close_path(cr);
    }
    // Clear at the very middle, full at 12% of the radius (about 38 of 320 pixels), then fading to
    // nothing at the rim, so neither the straight outer edges of the wedges nor the canvas border
    // show.
    cairo_pattern_t* p = cairo_pattern_create_radial(m, m, 0, m, m, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.12, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.55, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

ArtCanvas glowArt() {
    ArtCanvas c(256, 256);
    c.softDot({128, 128}, 127, Color::white());
    return c;
}

// The wide faint ring goes first as a halo and the narrow bright one on top. Both are white
// because the callbacks multiply their tint in.
ArtCanvas ringArt() {
    ArtCanvas c(256, 256);
    c.ring({128, 128}, 108, 26, Color{1, 1, 1, 0.25f});
    c.ring({128, 128}, 108, 10, Color::white());
    return c;
}

ArtCanvas sparkleArt(int px) {
    ArtCanvas c(px, px);
    Vec2 m{px / 2.f, px / 2.f};
    c.softDot(m, px * 0.3f, Color{1, 1, 1, 0.8f});
    c.star(m, px * 0.48f, px * 0.08f, 4, Color::white());
    cairo_t* cr = c.cairo();
    // The second, smaller star is turned by 45 degrees about the middle, which fills the gaps
    // between the four long points. Moving the origin to m and back keeps the turn centred;
    // without it the star would swing about the canvas corner.
    if (cr) {
        cairo_save(cr);
        cairo_translate(cr, m.x, m.y);
        cairo_rotate(cr, engine::kPi / 4);
        cairo_translate(cr, -m.x, -m.y);
        c.star(m, px * 0.26f, px * 0.06f, 4, Color{1, 1, 1, 0.85f});
        cairo_restore(cr);
    }
    return c;
}

// A vertical strip, brightest along its centre line and clear at both sides, so drawAllClear can
// squeeze and tilt it without a hard edge showing.
ArtCanvas shineArt() {
    ArtCanvas c(80, 420);
    cairo_t* cr = c.cairo();
    if (!cr) return c;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 80, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, 80, 420);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    return c;
}

// A banner with pointed ends behind the letters.
ArtCanvas ribbonArt(Color heat) {
    const float w = 1020, h = 230;
    ArtCanvas c(static_cast<int>(w), static_cast<int>(h));
    cairo_t* cr = c.cairo();
    if (!cr) return c;
    // Lays the banner's six-cornered outline without painting it. `inset` pulls the outline
    // inwards and `dy` shifts it: with inset 0 the flat edges lie at y 22 and 208 and the points
    // at x 12 and 1008, with inset 12 at 34 and 196 and at 24 and 996.
    auto shape = [&](float inset, float dy) {
        const float t = 22 + inset, b = h - 22 - inset, mid = h * 0.5f + dy;
        cairo_move_to(cr, 62 + inset * 0.5f, t + dy);
        cairo_line_to(cr, w - 62 - inset * 0.5f, t + dy);
        cairo_line_to(cr, w - 12 - inset, mid);
        cairo_line_to(cr, w - 62 - inset * 0.5f, b + dy);
        cairo_line_to(cr, 62 + inset * 0.5f, b + dy);
        cairo_line_to(cr, 12 + inset, mid);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The shadow is the same shape 8 pixels lower. Its bottom edge comes to 216, still inside the
    // 230 of the canvas. The fill uses the path up, hence the second call of shape for the banner
    // itself.
    shape(0, 8);
    setSource(cr, Color{0, 0, 0, 0.35f});
    cairo_fill(cr);
    shape(0, 0);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 22, 0, h - 22);
    Color top = palette::panel(), bottom = palette::background();
    cairo_pattern_add_color_stop_rgba(p, 0, top.r * 0.7f + heat.r * 0.3f, top.g * 0.7f + heat.g * 0.3f,
                                      top.b * 0.7f + heat.b * 0.3f, 0.96);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, 0.96);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, heat);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    shape(12, 0);
    setSource(cr, Color{1, 1, 1, 0.16f});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    return c;
}

ArtCanvas badgeArt() {
    // The streak's stamp: a hot gold seal with "x2".
    ArtCanvas c(240, 240);
    Vec2 m{120, 120};
    c.softDot(m, 119, Color::rgb(0xFF7A1F, 0.55f));
    c.star(m, 112, 92, 16, Color::rgb(0xFF5A2A));
    c.fillCircleRadial(m, 88, {100, 92}, Color::rgb(0xFFF1A8), Color::rgb(0xFF9F1C));
    c.ring(m, 88, 7, Color::white());
    c.ring(m, 74, 2.5f, Color::rgb(0x7A2410, 0.6f));
    TextStyle st{Color::rgb(0xFFFFFF), Color::rgb(0xFFE6A0), Color::rgb(0x7A2410), 10};
    ArtCanvas probe(4, 4, 1);
    // Measured on a full-scale probe to centre the text, since styledText takes the left pen
    // position. The 100 merely stands in as a width when there is no context to measure with.
    float a = probe.cairo() ? advance(probe.cairo(), "x2", 96) : 100;
    styledText(c, "x2", m.x - a * 0.5f, 154, 96, st);
    return c;
}

void leafPath(cairo_t* cr, double cx, double cy, double size) {
    // A heart with its tip at the clover's middle, pointing down.
    double w = size, h = size, x = cx - w / 2, y = cy - h * 0.95;
    // x + w/2 is cx and y + 0.95h is cy, so the outline begins and ends on the tip. It climbs the
    // left lobe to the notch, 0.7 of the size from the tip (105 pixels at 150), and comes down the
    // right lobe as its mirror image. The caller strokes and fills it.
    cairo_move_to(cr, x + w * 0.5, y + h * 0.95);
    cairo_curve_to(cr, x + w * 0.1, y + h * 0.65, x - w * 0.05, y + h * 0.3, x + w * 0.25, y + h * 0.1);
    cairo_curve_to(cr, x + w * 0.4, y + h * 0.02, x + w * 0.5, y + h * 0.2, x + w * 0.5, y + h * 0.25);
    cairo_curve_to(cr, x + w * 0.5, y + h * 0.2, x + w * 0.6, y + h * 0.02, x + w * 0.75, y + h * 0.1);
    cairo_curve_to(cr, x + w * 1.05, y + h * 0.3, x + w * 0.9, y + h * 0.65, x + w * 0.5, y + h * 0.95);
    cairo_close_path(cr);
}

ArtCanvas cloverArt() {
    const int px = 360;
    ArtCanvas c(px, px);
    cairo_t* cr = c.cairo();
    if (!cr) return c;
    const double m = px / 2.0;
    c.softDot({180, 180}, 178, Color::rgb(0x7CF29A, 0.35f));
    // Stem first, under the leaves.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, m, m);
    cairo_curve_to(cr, m + 20, m + 60, m + 40, m + 110, m + 90, m + 150);
    setSource(cr, Color::rgb(0x0E5A2A));
    cairo_set_line_width(cr, 22);
    cairo_stroke(cr);
    // The same curve again, because the first stroke used up the path. 12 over 22 leaves 5 pixels
    // of dark edge on either side.
    cairo_move_to(cr, m, m);
    cairo_curve_to(cr, m + 20, m + 60, m + 40, m + 110, m + 90, m + 150);
    setSource(cr, Color::rgb(0x2FB35A));
    cairo_set_line_width(cr, 12);
    cairo_stroke(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, m, m);
        // The leaves point along the diagonals, 90 degrees apart. Each is drawn upright and turned
        // about the clover's middle, so the steps below can use unrotated coordinates.
        cairo_rotate(cr, i * engine::kPi / 2 + engine::kPi / 4);
        cairo_translate(cr, -m, -m);
        // The tip lies 4 pixels past the middle, so the four leaves overlap there instead of
        // leaving a gap; the gold button painted last covers the join.
        leafPath(cr, m, m + 4, 150);
        setSource(cr, Color::rgb(0x0E5A2A));
        cairo_set_line_width(cr, 12);
        cairo_stroke_preserve(cr);
        // Cairo fixes a pattern to the coordinates in force when it becomes the source, so this
        // highlight turns with its leaf and sits at the same spot on all four.
        cairo_pattern_t* p = cairo_pattern_create_radial(m, m - 110, 10, m, m - 60, 110);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.70, 1.0, 0.72, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.12, 0.64, 0.29, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // Vein and gloss.
        cairo_move_to(cr, m, m - 8);
        cairo_line_to(cr, m, m - 100);
        setSource(cr, Color{1, 1, 1, 0.28f});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    c.fillCircleRadial({180, 180}, 22, {172, 172}, Color::rgb(0xFFF4B0), Color::rgb(0xFFB52E));
    c.ring({180, 180}, 22, 4, Color::rgb(0x0E5A2A));
    return c;
}

ArtCanvas luckyPictureArt() {
    // "LUCKY!" over a hot pink tag with what it pays.
    const int w = 860, h = 360;
    ArtCanvas c(w, h);
    cairo_t* cr = c.cairo();
    if (!cr) return c;
    const float size = 178;
    // Measured with the same font and size that styledText then uses, so starting half this width
    // left of 430 centres the word over the tag, which spans x 210 to 650.
    const float a = advance(cr, "LUCKY!", size) + 0;
    c.dropShadow({210, 236, 440, 96}, 48, {0, 8}, 8, Color{0, 0, 0, 0.35f});
    // The same block colour that drawLucky uses for its second rays wheel and second ring, so the
    // picture and the show match.
    Color pink = playart::blockColor(24);
    c.fillRoundedRectVertical({210, 236, 440, 96}, 48, Color::rgb(0xFF7FB8), pink);
    c.strokeRoundedRect({210, 236, 440, 96}, 48, 5, Color::white());
    c.text("BONUS +200", {430, 301}, 54, Color::white());
    styledText(c, "LUCKY!", w * 0.5f - a * 0.5f, 200, size, kLuckyText);
    return c;
}

ArtCanvas shotSparkArt() {
    ArtCanvas c(48, 48);
    c.softDot({24, 24}, 23, Color{1, 1, 1, 0.6f});
    c.star({24, 24}, 23, 5, 4, Color::white());
    return c;
}

#endif  // VOLLEY_NO_CAIRO

// --- what the draw callbacks put together ---

struct Glyph {
    std::string name;
    SpriteRef sprite;
    float x = 0;  // centre, from the word's centre (UI units)
};
struct Word {
    std::vector<Glyph> glyphs;
    float width = 0;
};

// Needs the prefix and text given to paintWord, because the letter names are rebuilt from their
// positions in the text. A width that is not a number means the word was never stored, and the
// empty word returned makes the show run without letters.
Word wordOf(const std::string& prefix, const char* text) {
    const engine::SpriteLibrary& library = engine::SpriteLibrary::shared();
    Word w;
    w.width = library.number(prefix + "width");
    if (std::isnan(w.width)) return {};
    for (int i = 0; text[i]; ++i) {
        if (text[i] == ' ') continue;
        Glyph g;
        g.name = prefix + std::to_string(i);
        g.x = library.number(g.name + ".x");
        g.sprite = library.get(g.name);
        w.glyphs.push_back(std::move(g));
    }
    return w;
}

// Sprites looked up once by registerEffectArt, which spares the callbacks the name lookups on each
// frame. Until then the references are empty and put skips them.
struct Pieces {
    SpriteRef rays, glow, ring, sparkle, shine, ribbonCool, ribbonHot, badge, clover;
    Word clearCool, clearHot;
};

Pieces& pieces() {
    static Pieces p;
    return p;
}

SpriteRef lookup(const std::string& name) { return engine::SpriteLibrary::shared().get(name); }

// Runs over a duration of 1, so t is the share already done, 0 to 1. The overshoot matters to the
// Back curves: larger values swing further past the target.
float ease(Ease e, float t, float overshoot = 1.70158f) { return engine::evaluate(e, t, 1, overshoot); }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Rises from 0 at a to 1 at b with a flat start and end, and holds those values outside:
// smooth(1.45, 1.8, 1.625) is 0.5. a and b must differ, as their distance is the divisor.
float smooth(float a, float b, float v) {
    float t = clamp01((v - a) / (b - a));
    return t * t * (3 - 2 * t);
}
// mul tints, alpha included, which is how the colour passed to a callback fades the whole show;
// tone scales the alpha alone, and lighten moves towards white (k of 1 is white) with the alpha
// kept.
Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color tone(Color c, float alpha) { return c.withAlpha(c.a * alpha); }
Color lighten(Color c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }

// Skips missing sprites, all but invisible colours and sizes up to half a unit. The callbacks rely
// on this: a flash that has faded out or a piece still at scale 0 needs no test of its own.
void put(const engine::UiDrawContext& ctx, const SpriteRef& s, Vec2 at, Vec2 size, float degrees, Color c) {
    if (!s || c.a <= 0.002f || size.x <= 0.5f || size.y <= 0.5f) return;
    ctx.quad(s->texture, s->region, at, size, degrees, c);
}
// The sprite is tested here as well because its size is read before the other overload gets to
// look at it.
void put(const engine::UiDrawContext& ctx, const SpriteRef& s, Vec2 at, float scale, float degrees, Color c) {
    if (!s) return;
    put(ctx, s, at, s->pixelSize() * scale, degrees, c);
}

// Sparkles flung out from the middle on a flattened ring, twinkling as they go.
void burstStars(const engine::UiDrawContext& ctx, Vec2 centre, float s, float start, int count, float reach,
                Color heat, Color tint, float out) {
    const Pieces& p = pieces();
    for (int i = 0; i < count; ++i) {
        // The stars start in three waves 0.04 seconds apart and live 0.95 seconds. From a start of
        // 0.12 the last are gone at 1.15, before the all-clear begins to fade at 1.45.
        float t0 = start + static_cast<float>(i % 3) * 0.04f;
        float k = (s - t0) / 0.95f;
        if (k <= 0 || k >= 1) continue;
        float ang = (static_cast<float>(i) * 360.0f / static_cast<float>(count) + 14.0f * static_cast<float>(i % 2)) *
                    engine::kDeg2Rad;
        // Four different reaches, 45 units apart, keep the ring ragged. With a reach of 380 the
        // furthest stars stop at 515, which the flattening below turns into about 618 sideways and
        // 386 up or down.
        float r = engine::lerp(40, reach + static_cast<float>(i % 4) * 45, ease(Ease::OutCubic, k));
        Vec2 at{centre.x + std::cos(ang) * r * 1.2f, centre.y + std::sin(ang) * r * 0.75f};
        float twinkle = 0.75f + 0.25f * std::sin(s * 30 + static_cast<float>(i));
        float sz = (i % 2 ? 0.95f : 0.65f) * (1 - k * 0.6f) * twinkle;
        Color col = i % 3 == 0 ? Color::white() : lighten(heat, 0.35f);
        put(ctx, p.sparkle, at, sz, s * 160 + static_cast<float>(i) * 20, mul(tone(col, (1 - k) * out), tint));
    }
}

}  // namespace

namespace effectart {

void drawAllClear(const engine::UiDrawContext& ctx, Color color, const engine::SkeletonState& st) {
    if (st.setupPose || st.animation.empty()) return;
    const Pieces& p = pieces();
    // From here on times are in seconds of the show: a normalised time of 0.5 is 0.9.
    const float s = st.normalizedTime * kAllClearSeconds;
    // The skin's start and end are tested apart, so a skin can be hot and calm at once.
    const bool hot = st.skin.starts_with("x2");
    const bool calm = st.skin.ends_with("calm");
    const Color heat = hot ? hotHeat() : coolHeat();
    const Color heat2 = hot ? Color::rgb(0xFF4A2A) : Color::rgb(0x8A6CFF);
    // Full until 1.45 seconds, half at 1.625 and 0 at 1.8, which is the show's length, so the last
    // frame leaves nothing on screen.
    const float out = 1 - smooth(1.45f, 1.8f, s);
    if (out <= 0) return;
    const Vec2 c{ctx.size.x * 0.5f, ctx.size.y * 0.5f + 40};

    // A white flash (none in calm motion), then the rays wheel open behind everything.
    float f = clamp01(s / 0.35f);
    if (!calm)
        put(ctx, p.glow, c, engine::lerp(1.0f, 6.0f, ease(Ease::OutCubic, f)), 0,
            mul(tone(Color::white(), 0.85f * (1 - f)), color));
    // OutBack runs a little past 1 before it settles, so the wheels open slightly too far and
    // spring back.
    float open = ease(Ease::OutBack, clamp01(s / 0.4f));
    put(ctx, p.rays, c, 2.0f * open, s * 22, mul(tone(heat, 0.42f * out), color));
    // Turns against the first wheel. Its start of 11.25 degrees is half the wedge spacing, which
    // puts its wedges into the other's gaps at first.
    put(ctx, p.rays, c, 1.5f * open, 11.25f - s * 15, mul(tone(heat2, 0.28f * out), color));
    float pulse = 0.88f + 0.12f * std::sin(s * 8);
    put(ctx, p.glow, c, Vec2{1150 * open, 520 * open}, 0, mul(tone(heat, 0.5f * out * pulse), color));

    // Shockwave.
    float w = (s - 0.08f) / 0.55f;
    if (w > 0 && w < 1 && !calm)
        put(ctx, p.ring, c, engine::lerp(0.6f, 5.2f, ease(Ease::OutCubic, w)), 0,
            mul(tone(lighten(heat, 0.5f), 0.85f * (1 - w)), color));

    // The banner unrolls from the middle.
    float rb = ease(Ease::OutBack, clamp01((s - 0.04f) / 0.26f));
    // The ribbon's own size is needed below, so it is tested before put. The width follows the
    // overshoot, while the height starts at 40% and is held at 100% from rb 0.6 on.
    const SpriteRef& ribbon = hot ? p.ribbonHot : p.ribbonCool;
    if (ribbon) {
        const Vec2 px = ribbon->pixelSize();
        put(ctx, ribbon, c, Vec2{px.x * rb, px.y * std::min(1.0f, 0.4f + rb)}, 0, tone(color, out));
    }

    // Letters pop in one after another, then sway gently.
    const Word& word = hot ? p.clearHot : p.clearCool;
    // i counts the glyphs without the space, so the eighth and last letter starts at 0.435 seconds
    // and lands at 0.695, just ahead of the glint at 0.72.
    for (size_t i = 0; i < word.glyphs.size(); ++i) {
        const Glyph& g = word.glyphs[i];
        float fi = static_cast<float>(i);
        float t0 = 0.12f + fi * 0.045f;
        float k = (s - t0) / 0.26f;
        if (k <= 0) continue;
        float kk = clamp01(k);
        float scale = ease(Ease::OutBack, kk, 2.6f);
        float drop = (1 - ease(Ease::OutCubic, kk)) * 90;
        // Starts once the letter has landed. Each letter trails the one before by 0.7 radians, so
        // the sway runs along the word as a wave.
        float sway = k > 1 ? std::sin((s - t0) * 6.5f - fi * 0.7f) * 6 : 0;
        float turn = (1 - ease(Ease::OutCubic, kk)) * (i % 2 ? 28.0f : -28.0f);
        // k * 3 makes a letter opaque after a third of its pop, while it is still growing.
        put(ctx, g.sprite, {c.x + g.x, c.y + drop + sway}, scale, turn, tone(color, out * clamp01(k * 3)));
    }

    // A glint sweeps across the finished word.
    float g = (s - 0.72f) / 0.45f;
    // Sweeps from 0.72 to 1.17 seconds. The sine is 0 at both ends, so the glint fades in and out
    // within the word instead of appearing at its edge.
    if (g > 0 && g < 1)
        put(ctx, p.shine, {c.x + engine::lerp(-word.width * 0.45f, word.width * 0.45f, ease(Ease::InOutSine, g)), c.y},
            Vec2{44, 170}, -16, mul(tone(Color::white(), 0.4f * std::sin(g * engine::kPi) * out), color));

    burstStars(ctx, c, s, 0.12f, 14, 380, heat, color, out);

    if (hot) {
        // The streak's seal slams onto the banner's corner.
        float k = (s - 0.45f) / 0.24f;
        // The seal shrinks from three times its size and turns from 26 to -14 degrees, landing at
        // 0.69 seconds (0.45 + 0.24). The beat and the ring below start from that 0.69, so a new
        // landing time has to be changed there too.
        if (k > 0) {
            float kk = clamp01(k);
            Vec2 at{c.x + 420, c.y + 165};
            float sc = 1 + 2 * (1 - ease(Ease::OutCubic, kk));
            float beat = k > 1 ? 1 + 0.05f * std::sin((s - 0.69f) * 10) : 1;
            put(ctx, p.badge, at, 0.8f * sc * beat, -14 + (1 - kk) * 40, tone(color, out * clamp01(k * 4)));
            float rw = (s - 0.69f) / 0.4f;
            if (rw > 0 && rw < 1)
                put(ctx, p.ring, at, engine::lerp(0.8f, 2.6f, ease(Ease::OutCubic, rw)), 0,
                    mul(tone(Color::rgb(0xFFE08A), 0.9f * (1 - rw)), color));
        }
    }
}

// Built like drawAllClear: stateless, with the time turned into seconds, and everything multiplied
// by the passed colour. The fade runs from 1.2 to 1.5 seconds, the end of the show.
void drawLucky(const engine::UiDrawContext& ctx, Color color, const engine::SkeletonState& st) {
    if (st.setupPose || st.animation.empty()) return;
    const Pieces& p = pieces();
    const float s = st.normalizedTime * kLuckySeconds;
    const float out = 1 - smooth(1.2f, 1.5f, s);
    if (out <= 0) return;
    const Color gold = Color::rgb(0xFFD447);
    const Color pink = playart::blockColor(24);  // the heat of the eighth combo
    const Vec2 c{ctx.size.x * 0.5f, ctx.size.y * 0.5f + 90};
    const bool calm = st.skin == "calm";  // no flash, no rings

    float f = clamp01(s / 0.3f);
    if (!calm)
        put(ctx, p.glow, c, engine::lerp(1.0f, 5.5f, ease(Ease::OutCubic, f)), 0,
            mul(tone(Color::white(), 0.9f * (1 - f)), color));
    float open = ease(Ease::OutBack, clamp01(s / 0.35f));
    put(ctx, p.rays, c, 1.9f * open, s * 30, mul(tone(gold, 0.45f * out), color));
    put(ctx, p.rays, c, 1.45f * open, 11.25f - s * 20, mul(tone(pink, 0.3f * out), color));
    put(ctx, p.glow, c, 3.2f * open, 0, mul(tone(Color::rgb(0x7CF29A), 0.35f * out), color));
    for (int i = 0; i < 2; ++i) {
        // Two rings 0.18 seconds apart, gold and then pink; the second is gone at 0.68.
        float w = (s - 0.18f * static_cast<float>(i)) / 0.5f;
        if (w > 0 && w < 1 && !calm)
            put(ctx, p.ring, c, engine::lerp(0.5f, 4.2f, ease(Ease::OutCubic, w)), 0,
                mul(tone(i ? pink : gold, 0.85f * (1 - w)), color));
    }

    // The clover spins in and keeps rocking.
    float k = clamp01(s / 0.38f);
    float sc = ease(Ease::OutBack, k, 2.2f) * (1 + 0.04f * std::sin(s * 9));
    // Spins in from -200 degrees while the first term runs out, after which the sine alone rocks
    // it by up to 7 degrees either way.
    float turn = -200 * (1 - ease(Ease::OutCubic, k)) + std::sin(s * 5) * 7;
    put(ctx, p.clover, c, sc, turn, tone(color, out));

    // Stars circle the clover, and a handful fly off.
    for (int i = 0; i < 8; ++i) {
        float fi = static_cast<float>(i);
        float appear = clamp01((s - 0.15f - fi * 0.03f) / 0.2f);
        if (appear <= 0) continue;
        // Eight stars 45 degrees apart circle at 80 degrees a second. They appear one by one from
        // 0.15 seconds, the last starting at 0.36 and reaching full size at 0.56.
        float ang = (fi * 45 + s * 80) * engine::kDeg2Rad;
        float r = 235 + 12 * std::sin(s * 6 + fi);
        float tw = 0.7f + 0.3f * std::sin(s * 24 + fi * 1.7f);
        Color col = i % 2 ? gold : Color::white();
        put(ctx, p.sparkle, {c.x + std::cos(ang) * r, c.y + std::sin(ang) * r * 0.8f}, 0.7f * appear * tw, s * 120,
            mul(tone(col, out * appear), color));
    }
    burstStars(ctx, c, s, 0.05f, 12, 330, gold, color, out);
}

engine::ParticleSystem::Settings shotBurst() {
    engine::ParticleSystem::Settings s;
    s.maxParticles = 64;
    s.burstCount = 56;
    s.lifetime = {0.6f, 1.1f};
    s.startSpeed = {4, 10};
    s.spreadAngle = 360;
    s.startSize = 0.26f;
    // Size and alpha both run down to 0, so a spark dwindles away instead of vanishing at the end
    // of its lifetime.
    s.endSize = 0;
    s.startColor = Color::rgb(0xFFE58A);
    s.endColor = Color::rgb(0xFF6B3D, 0);
    s.gravity = {0, -7};
    return s;
}

}  // namespace effectart

// Without a render system it leaves the cached pieces as they were.
void registerEffectArt(engine::Engine& e) {
    auto* rs = e.subsystem<engine::RenderSystem>();
    if (!rs) return;
#ifndef VOLLEY_NO_CAIRO
    engine::AtlasBuilder atlas(2048, 2);
    atlas.add("fx_rays", raysArt(), 100);
    atlas.add("fx_glow", glowArt(), 100);
    atlas.add("fx_ring", ringArt(), 100);
    atlas.add("fx_sparkle", sparkleArt(96), 100);
    atlas.add("fx_shine", shineArt(), 100);
    atlas.add("fx_ribbon_cool", ribbonArt(coolHeat()), 100);
    atlas.add("fx_ribbon_hot", ribbonArt(hotHeat()), 100);
    atlas.add("fx_badge_x2", badgeArt(), 100);
    atlas.add("fx_clover", cloverArt(), 100);
    atlas.add(effectart::kLuckyPicture, luckyPictureArt(), 100);
    atlas.add("fx_shot_spark", shotSparkArt(), 200);
    paintWord(atlas, "fx_allclear_cool_", "ALL CLEAR", 150, kCool);
    paintWord(atlas, "fx_allclear_hot_", "ALL CLEAR", 150, kHot);
    // The sprites reach the library here, so the lookups below have to come after it. Those run in
    // both builds, with or without painting.
    atlas.build(rs->renderer(), &engine::SpriteLibrary::shared());
#endif
    Pieces& p = pieces();
    p.rays = lookup("fx_rays");
    p.glow = lookup("fx_glow");
    p.ring = lookup("fx_ring");
    p.sparkle = lookup("fx_sparkle");
    p.shine = lookup("fx_shine");
    p.ribbonCool = lookup("fx_ribbon_cool");
    p.ribbonHot = lookup("fx_ribbon_hot");
    p.badge = lookup("fx_badge_x2");
    p.clover = lookup("fx_clover");
    // The prefixes and the text must be the ones given to paintWord above.
    p.clearCool = wordOf("fx_allclear_cool_", "ALL CLEAR");
    p.clearHot = wordOf("fx_allclear_hot_", "ALL CLEAR");
}

}  // namespace volley

/*
 * Draws shapes and text with Cairo into an ARGB32 bitmap that can be read back or saved as PNG.
 * Callers work in layout units with y pointing down; the constructor chooses the pixel size and
 * sets a transform, so a canvas of a smaller scale holds the same picture in fewer pixels. The
 * larger figures are composed from shared path, polygon and gradient helpers. If the surface
 * cannot be made, both Cairo pointers stay null and the shapes draw nothing. A count of live
 * contexts, shared by all canvases, decides when Cairo's caches may be dropped.
 */
#include "platform/art/ArtCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/base/Log.h"

namespace engine {

namespace {
float g_defaultScale = 1;

// Rounds up so that no part of the layout is cut off: 101 at 0.5 gives 51. The small slack keeps a
// product a hair above a whole number, such as 21.0001, at 21 instead of 22.
int scaledSide(int side, float scale) { return std::max(1, static_cast<int>(std::ceil(static_cast<float>(side) * scale - 1e-3f))); }
}  // namespace

// Zero, negative and non-finite scales fall back to 1.
void ArtCanvas::setDefaultScale(float scale) { g_defaultScale = std::isfinite(scale) && scale > 0 ? scale : 1; }

float ArtCanvas::defaultScale() { return g_defaultScale; }

namespace {
// Cairo's caches may go only while nothing of Cairo's that could hold a font lives.
std::atomic<int> g_liveCanvases{0};
}  // namespace

bool ArtCanvas::releaseCaches() {
    // The reset needs every Cairo object that uses the static data to be gone, so a caller must
    // destroy its canvases first and may try again after a false.
    if (g_liveCanvases.load() != 0) return false;
    cairo_debug_reset_static_data();
    return true;
}

// A frame 810 wide for a layout of 1080 asks for 0.75, which kCoarsestScale may raise. A wider
// frame stays at 1, so art is not made larger than its layout.
float ArtCanvas::scaleFor(int frameWidth, int layoutWidth) {
    if (frameWidth <= 0 || layoutWidth <= 0) return 1;
    return std::clamp(static_cast<float>(frameWidth) / static_cast<float>(layoutWidth), kCoarsestScale, 1.0f);
}

ArtCanvas::ArtCanvas(int width, int height, float scale) : width_(std::max(1, width)), height_(std::max(1, height)) {
    if (!(std::isfinite(scale) && scale > 0)) scale = 1;
    pixelWidth_ = scaledSide(width_, scale);
    pixelHeight_ = scaledSide(height_, scale);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth_, pixelHeight_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        Log::error("ArtCanvas: cannot create a " + std::to_string(pixelWidth_) + "x" + std::to_string(pixelHeight_) +
                   " surface");
        // Cairo reports failure through an error surface, not a null pointer, so it is given back
        // and replaced by null, which the other methods test for.
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
        return;
    }
    cr_ = cairo_create(surface_);
    ++g_liveCanvases;
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
    // The factor comes from the rounded pixel sides, not from the requested scale: 101 units on 51
    // pixels scale by about 0.505, so the layout reaches the last pixel. The two axes can
    // therefore differ slightly.
    if (pixelWidth_ != width_ || pixelHeight_ != height_)
        cairo_scale(cr_, static_cast<double>(pixelWidth_) / width_, static_cast<double>(pixelHeight_) / height_);
}

ArtCanvas::~ArtCanvas() { release(); }

// Leaves both pointers null, so a second call does nothing. The live count falls only where a
// context existed, matching the constructor, which counts a canvas only once its context is made.
void ArtCanvas::release() {
    if (cr_) {
        cairo_destroy(cr_);
        --g_liveCanvases;
    }
    if (surface_) cairo_surface_destroy(surface_);
    cr_ = nullptr;
    surface_ = nullptr;
}

// The context changes hands, so the live count stays as it is. The source is left null, and its
// destructor then neither frees the surface nor lowers the count.
ArtCanvas::ArtCanvas(ArtCanvas&& o) noexcept
    : width_(o.width_),
      height_(o.height_),
      pixelWidth_(o.pixelWidth_),
      pixelHeight_(o.pixelHeight_),
      surface_(o.surface_),
      cr_(o.cr_) {
    o.surface_ = nullptr;
    o.cr_ = nullptr;
}

ArtCanvas& ArtCanvas::operator=(ArtCanvas&& o) noexcept {
    // Without this test, assigning a canvas to itself would release the very surface it is about
    // to keep.
    if (this != &o) {
        release();
        width_ = o.width_;
        height_ = o.height_;
        pixelWidth_ = o.pixelWidth_;
        pixelHeight_ = o.pixelHeight_;
        surface_ = o.surface_;
        cr_ = o.cr_;
        o.surface_ = nullptr;
        o.cr_ = nullptr;
    }
    return *this;
}

const uint32_t* ArtCanvas::pixels() {
    if (!surface_) return nullptr;
    // Completes pending drawing before the memory is read directly. The pointer belongs to the
    // surface and ends with it; the values are premultiplied by alpha, as the ARGB32 format has
    // them.
    cairo_surface_flush(surface_);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface_));
}

int ArtCanvas::strideBytes() const { return surface_ ? cairo_image_surface_get_stride(surface_) : 0; }

// Takes pixel coordinates, not layout units. Outside the bitmap, or without a surface, the answer
// is 0.
uint32_t ArtCanvas::pixel(int x, int y) {
    const uint32_t* p = pixels();
    if (!p || x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return 0;
    // The stride is in bytes and may be longer than the row's pixels, so the step down is made on
    // a byte pointer.
    const auto* row = reinterpret_cast<const uint8_t*>(p) + static_cast<size_t>(y) * static_cast<size_t>(strideBytes());
    return reinterpret_cast<const uint32_t*>(row)[x];
}

bool ArtCanvas::savePng(const char* path) {
    return surface_ && cairo_surface_write_to_png(surface_, path) == CAIRO_STATUS_SUCCESS;
}

// Does not test the context; a caller must have done so.
void ArtCanvas::setColor(Color c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

void ArtCanvas::clear(Color color) {
    if (!cr_) return;
    cairo_save(cr_);
    // SOURCE replaces what is there, alpha included. Under the default operator, clearing with a
    // transparent colour would change nothing. The save and restore keep this operator from the
    // shapes drawn later.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColor(color);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void ArtCanvas::roundedRectPath(Rect r, float radius) {
    // At most half the shorter side, so that corners cannot overlap: a 100 by 20 box with radius
    // 30 gets 10.
    float rad = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    cairo_new_sub_path(cr_);
    if (rad <= 0) {
        cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
        return;
    }
    const double pi = kPi;
    // One arc for each corner, from the top right clockwise on screen. Cairo joins each arc to the
    // end of the previous one with a straight line, which makes the sides.
    cairo_arc(cr_, r.x + r.w - rad, r.y + rad, rad, -pi / 2, 0);
    cairo_arc(cr_, r.x + r.w - rad, r.y + r.h - rad, rad, 0, pi / 2);
    cairo_arc(cr_, r.x + rad, r.y + r.h - rad, rad, pi / 2, pi);
    cairo_arc(cr_, r.x + rad, r.y + rad, rad, pi, 3 * pi / 2);
    cairo_close_path(cr_);
}

void ArtCanvas::fillRoundedRect(Rect r, float radius, Color color) {
    if (!cr_) return;
    roundedRectPath(r, radius);
    setColor(color);
    cairo_fill(cr_);
}

void ArtCanvas::strokeRoundedRect(Rect r, float radius, float lineWidth, Color color) {
    if (!cr_) return;
    roundedRectPath(r, radius);
    setColor(color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

namespace {
void addStops(cairo_pattern_t* p, Color a, Color b) {
    cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(p, 1, b.r, b.g, b.b, b.a);
}
}  // namespace

// The gradient's end points are in canvas coordinates, not relative to the rectangle. Beyond them
// the end colours continue.
void ArtCanvas::fillRoundedRectLinear(Rect r, float radius, Vec2 from, Vec2 to, Color c0, Color c1) {
    if (!cr_) return;
    cairo_pattern_t* p = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    addStops(p, c0, c1);
    roundedRectPath(r, radius);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    // The context holds its own reference to its source, so this gives up only ours.
    cairo_pattern_destroy(p);
}

void ArtCanvas::fillRoundedRectVertical(Rect r, float radius, Color top, Color bottom) {
    fillRoundedRectLinear(r, radius, {r.x, r.y}, {r.x, r.y + r.h}, top, bottom);
}

void ArtCanvas::fillRoundedRectRadial(Rect r, float radius, Vec2 center, float gradientRadius, Color inner,
                                      Color outer) {
    if (!cr_) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(center.x, center.y, 0, center.x, center.y, gradientRadius);
    addStops(p, inner, outer);
    roundedRectPath(r, radius);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void ArtCanvas::fillCircle(Vec2 center, float radius, Color color) {
    if (!cr_) return;
    // Starts afresh, or the arc would be joined by a line to any current point left on the path.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, center.x, center.y, radius, 0, 2 * kPi);
    setColor(color);
    cairo_fill(cr_);
}

// The gradient grows from a point at `focus` to the full circle, so a focus off the centre puts
// the bright spot to one side.
void ArtCanvas::fillCircleRadial(Vec2 center, float radius, Vec2 focus, Color inner, Color outer) {
    if (!cr_) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(focus.x, focus.y, 0, center.x, center.y, radius);
    addStops(p, inner, outer);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, center.x, center.y, radius, 0, 2 * kPi);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    cairo_pattern_destroy(p);
}

void ArtCanvas::ring(Vec2 center, float radius, float lineWidth, Color color) {
    if (!cr_) return;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, center.x, center.y, radius, 0, 2 * kPi);
    setColor(color);
    cairo_set_line_width(cr_, lineWidth);
    cairo_stroke(cr_);
}

// Fades to the same colour at zero alpha, so the edge thins out without a shift of hue.
void ArtCanvas::softDot(Vec2 center, float radius, Color color) {
    fillCircleRadial(center, radius, center, color, color.withAlpha(0));
}

void ArtCanvas::line(Vec2 a, Vec2 b, float lineWidth, Color color) {
    Vec2 pts[2] = {a, b};
    polyline(pts, 2, lineWidth, color);
}

void ArtCanvas::polyline(const Vec2* points, int count, float lineWidth, Color color, bool closed) {
    if (!cr_ || count < 2) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    if (closed) cairo_close_path(cr_);
    // Round caps reach half the line width past both end points; chevron, cross and check draw
    // their points in by that much.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr_, lineWidth);
    setColor(color);
    cairo_stroke(cr_);
}

void ArtCanvas::fillPolygon(const Vec2* points, int count, Color color) {
    if (!cr_ || count < 3) return;
    cairo_new_path(cr_);
    cairo_move_to(cr_, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(cr_, points[i].x, points[i].y);
    cairo_close_path(cr_);
    setColor(color);
    cairo_fill(cr_);
}

// The corners lie on a circle of half the box's shorter side, 120 degrees apart: a 20 by 10 box
// gives radius 5. With no rotation the first one points up.
void ArtCanvas::triangle(Rect box, float rotationDeg, Color color) {
    Vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    float r = std::min(box.w, box.h) * 0.5f;
    Vec2 pts[3];
    for (int i = 0; i < 3; ++i) {
        // y down: "up" is -y.
        Vec2 v = rotateDeg({0, -r}, rotationDeg + static_cast<float>(i) * 120.0f);
        pts[i] = c + Vec2{v.x, v.y};
    }
    if (!cr_) return;
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    fillPolygon(pts, 3, color);
}

// Walks once round the centre in equal angles, asking the callback for the distance of each
// vertex. The angle is in radians, and the path is left for the caller to fill.
void ArtCanvas::radialPath(Vec2 center, int steps, float startAngle, const std::function<float(int)>& radiusAt) {
    cairo_new_path(cr_);
    for (int i = 0; i < steps; ++i) {
        float r = radiusAt(i);
        float a = startAngle + static_cast<float>(i) * 2 * kPi / static_cast<float>(steps);
        float x = center.x + std::cos(a) * r, y = center.y + std::sin(a) * r;
        if (i == 0)
            cairo_move_to(cr_, x, y);
        else
            cairo_line_to(cr_, x, y);
    }
    cairo_close_path(cr_);
}

void ArtCanvas::star(Vec2 center, float outerRadius, float innerRadius, int points, Color color) {
    if (!cr_ || points < 2) return;
    // Even vertices are tips and odd ones notches, so five points take ten vertices 36 degrees
    // apart. Starting at -pi/2 puts the first tip at the top.
    radialPath(center, points * 2, -kPi / 2, [&](int i) { return i % 2 == 0 ? outerRadius : innerRadius; });
    setColor(color);
    cairo_fill(cr_);
}

// Points right when not rotated. In a 40 by 40 box with thickness 8 the arms run from (-8, -16)
// through (8, 0) to (-8, 16) about the centre, and the round caps bring the height to the full 40.
void ArtCanvas::chevron(Rect box, float thickness, float rotationDeg, Color color) {
    Vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    float hw = box.w * 0.5f - thickness * 0.5f, hh = box.h * 0.5f - thickness * 0.5f;
    Vec2 local[3] = {{-hw * 0.5f, -hh}, {hw * 0.5f, 0}, {-hw * 0.5f, hh}};
    Vec2 pts[3];
    for (int i = 0; i < 3; ++i) pts[i] = c + rotateDeg(local[i], rotationDeg);
    polyline(pts, 3, thickness, color);
}

void ArtCanvas::pauseBars(Rect box, Color color) {
    // The bars cover 10 to 40 and 60 to 90 percent of the width, so the figure stays centred.
    float bw = box.w * 0.3f, radius = bw * 0.35f;
    fillRoundedRect({box.x + box.w * 0.1f, box.y, bw, box.h}, radius, color);
    fillRoundedRect({box.x + box.w * 0.6f, box.y, bw, box.h}, radius, color);
}

void ArtCanvas::cross(Rect box, float thickness, Color color) {
    float t = thickness * 0.5f;
    line({box.x + t, box.y + t}, {box.x + box.w - t, box.y + box.h - t}, thickness, color);
    line({box.x + box.w - t, box.y + t}, {box.x + t, box.y + box.h - t}, thickness, color);
}

void ArtCanvas::check(Rect box, float thickness, Color color) {
    float t = thickness * 0.5f;
    Vec2 pts[3] = {{box.x + t, box.y + box.h * 0.55f},
                   {box.x + box.w * 0.38f, box.y + box.h - t},
                   {box.x + box.w - t, box.y + t}};
    polyline(pts, 3, thickness, color);
}

void ArtCanvas::gear(Vec2 center, float radius, int teeth, Color color) {
    if (!cr_ || teeth < 3) return;
    float inner = radius * 0.78f;
    // Two points out on the tooth, two back on the rim.
    radialPath(center, teeth * 4, 0, [&](int i) { return i % 4 < 2 ? radius : inner; });
    cairo_new_sub_path(cr_);
    cairo_arc_negative(cr_, center.x, center.y, radius * 0.36f, 2 * kPi, 0);
    cairo_close_path(cr_);
    // Under the even-odd rule the inner circle, lying inside the outline, becomes a hole. The rule
    // stays set on the context, so winding is put back for later fills.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    setColor(color);
    cairo_fill(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void ArtCanvas::coin(Vec2 center, float radius, Color base) {
    Color dark{base.r * 0.7f, base.g * 0.6f, base.b * 0.4f, base.a};
    Color light{std::min(1.0f, base.r + 0.25f), std::min(1.0f, base.g + 0.25f), std::min(1.0f, base.b + 0.2f), base.a};
    // Painted from the back forwards: the dark disc stays visible as a rim around the smaller
    // face, then come the engraved ring and the highlight. Their alphas follow the base's, so a
    // faded coin fades as a whole.
    fillCircle(center, radius, dark);
    fillCircleRadial(center, radius * 0.86f, center + Vec2{-radius * 0.3f, -radius * 0.3f}, light, base);
    ring(center, radius * 0.62f, radius * 0.08f, dark.withAlpha(base.a * 0.6f));
    fillCircle(center + Vec2{-radius * 0.35f, -radius * 0.4f}, radius * 0.14f, Color::white().withAlpha(0.55f * base.a));
}

void ArtCanvas::gem(Rect box, Color color) {
    float cx = box.x + box.w * 0.5f, top = box.y + box.h * 0.08f, mid = box.y + box.h * 0.36f;
    Vec2 outline[5] = {{box.x + box.w * 0.22f, top}, {box.x + box.w * 0.78f, top}, {box.x + box.w, mid},
                       {cx, box.y + box.h}, {box.x, mid}};
    fillPolygon(outline, 5, color);
    // Facets: a lighter crown and a highlight.
    Vec2 crown[4] = {outline[0], outline[1], outline[2], outline[4]};
    fillPolygon(crown, 4, Color::white().withAlpha(0.25f * color.a));
    Vec2 shine[3] = {{box.x + box.w * 0.3f, mid}, {cx, mid}, {cx, box.y + box.h * 0.9f}};
    fillPolygon(shine, 3, Color::white().withAlpha(0.18f * color.a));
}

void ArtCanvas::heart(Rect box, Color color) {
    if (!cr_) return;
    float x = box.x, y = box.y, w = box.w, h = box.h;
    cairo_new_path(cr_);
    // Begins at the bottom tip, goes up the left side into the notch, then mirrors those curves
    // down the right. Control points at -0.05 and 1.05 of the width lie outside the box but only
    // pull the curve, which stays within it.
    cairo_move_to(cr_, x + w * 0.5, y + h * 0.95);
    cairo_curve_to(cr_, x + w * 0.1, y + h * 0.65, x - w * 0.05, y + h * 0.3, x + w * 0.25, y + h * 0.1);
    cairo_curve_to(cr_, x + w * 0.4, y + h * 0.02, x + w * 0.5, y + h * 0.2, x + w * 0.5, y + h * 0.25);
    cairo_curve_to(cr_, x + w * 0.5, y + h * 0.2, x + w * 0.6, y + h * 0.02, x + w * 0.75, y + h * 0.1);
    cairo_curve_to(cr_, x + w * 1.05, y + h * 0.3, x + w * 0.9, y + h * 0.65, x + w * 0.5, y + h * 0.95);
    cairo_close_path(cr_);
    setColor(color);
    cairo_fill(cr_);
}

void ArtCanvas::dropShadow(Rect r, float radius, Vec2 offset, float blur, Color color) {
    if (!cr_) return;
    constexpr int kLayers = 6;
    // Each layer a little larger and fainter; together they fall off like a blur.
    float layerAlpha = color.a / static_cast<float>(kLayers) * 1.6f;
    // Largest and faintest first. With a blur of 10 the growth runs 5, 3, 1, -1, -3, -5, while the
    // weight rises from 0.4 to 1, so the overlap is darkest in the middle. A small rectangle may
    // shrink to nothing in the inner layers, which are skipped.
    for (int i = kLayers - 1; i >= 0; --i) {
        float grow = blur * static_cast<float>(i) / static_cast<float>(kLayers - 1) - blur * 0.5f;
        Rect s{r.x + offset.x - grow, r.y + offset.y - grow, r.w + 2 * grow, r.h + 2 * grow};
        if (s.w <= 0 || s.h <= 0) continue;
        fillRoundedRect(s, radius + grow, color.withAlpha(std::min(1.0f, layerAlpha * (1.0f - static_cast<float>(i) * 0.12f))));
    }
}

void ArtCanvas::text(std::string_view utf8, Vec2 baseline, float size, Color color, TextAlign align, bool bold,
                     const char* family) {
    if (!cr_ || utf8.empty()) return;
    // Cairo wants a terminated string, which a view need not be.
    std::string s(utf8);
    cairo_select_font_face(cr_, family, CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, s.c_str(), &ext);
    double x = baseline.x;
    // Aligns by the advance, which counts the spacing around the glyphs, not by the inked width.
    // The font and size must be set before measuring.
    if (align == TextAlign::Center) x -= ext.x_advance * 0.5;
    if (align == TextAlign::Right) x -= ext.x_advance;
    cairo_move_to(cr_, x, baseline.y);
    setColor(color);
    cairo_show_text(cr_, s.c_str());
    // Showing text leaves the current point after the last glyph; this drops it, so the next path
    // does not begin there.
    cairo_new_path(cr_);
}

}  // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// Cairo's text leaves fontconfig's once-per-process caches allocated at exit, and
// releaseCaches drops a few of its patterns; they are the library's, not ours, and
// would hide real leaks in every run that draws the art.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

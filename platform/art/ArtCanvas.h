#pragma once
// A Cairo image surface with the drawing helpers the game's procedural art needs:
// rounded rectangles (plain, outlined, gradient), circles, rings, round-capped
// strokes, a few icon shapes, soft drop shadows and toy-API text. Coordinates are
// canvas pixels, origin top left, y down. Pixels are Cairo's premultiplied ARGB32,
// which is what Renderer::createTexture takes.
//
// A canvas may hold its picture at another resolution than its canvas pixels (its
// scale: surface pixels per canvas pixel), so art laid out for the 1080-wide frame is
// drawn at the size a smaller screen shows it. The drawing code does not change:
// Cairo maps canvas pixels onto the surface, each axis stretched to whole pixels.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Math.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace engine {

class ArtCanvas {
public:
    enum class TextAlign { Left, Center, Right };

    // Canvases made without a scale take this one (1 until set; the main thread's).
    static void setDefaultScale(float scale);
    static float defaultScale();
    // The scale that draws art laid out for a `layoutWidth`-wide frame at the size a
    // `frameWidth`-pixel frame shows it; never finer than the layout (today's art
    // there), nor coarser than kCoarsestScale of it.
    static float scaleFor(int frameWidth, int layoutWidth = 1080);
    static constexpr float kCoarsestScale = 0.25f;
    // For art whose pixels nobody looks at: every sprite keeps its sizes and at least a
    // pixel each way, and the drawing costs a fraction of full scale.
    static constexpr float kUnseenScale = 1.0f / 16;

    // Cairo keeps every font and glyph its text used for more text (about a megabyte
    // after the game's art). Once the art is drawn nothing asks again: this lets them
    // go (Cairo starts afresh if drawing comes later). Only while no canvas lives;
    // false, and nothing freed, otherwise.
    static bool releaseCaches();

    ArtCanvas(int width, int height) : ArtCanvas(width, height, defaultScale()) {}  // transparent
    ArtCanvas(int width, int height, float scale);
    ~ArtCanvas();
    ArtCanvas(ArtCanvas&& other) noexcept;
    ArtCanvas& operator=(ArtCanvas&& other) noexcept;
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    // In canvas pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // The surface's; pixels(), pixel() and savePng() are in these.
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool valid() const { return cr_ != nullptr; }
    // For shapes the helpers do not cover; leave the context as you found it.
    cairo_t* cairo() { return cr_; }

    // Finished pixels (flushes pending drawing).
    const uint32_t* pixels();
    int strideBytes() const;
    uint32_t pixel(int x, int y);  // premultiplied 0xAARRGGBB; 0 outside
    bool savePng(const char* path);

    void clear(Color color = Color::clear());

    // --- rounded rectangles ---
    void fillRoundedRect(Rect r, float radius, Color color);
    void strokeRoundedRect(Rect r, float radius, float lineWidth, Color color);  // stroke centred on the edge
    // Gradient from `from` to `to` (canvas pixels).
    void fillRoundedRectLinear(Rect r, float radius, Vec2 from, Vec2 to, Color c0, Color c1);
    void fillRoundedRectVertical(Rect r, float radius, Color top, Color bottom);
    void fillRoundedRectRadial(Rect r, float radius, Vec2 center, float gradientRadius, Color inner, Color outer);

    // --- circles and strokes ---
    void fillCircle(Vec2 center, float radius, Color color);
    void fillCircleRadial(Vec2 center, float radius, Vec2 focus, Color inner, Color outer);
    void ring(Vec2 center, float radius, float lineWidth, Color color);
    // Soft dot: full at the centre, fading to nothing at the edge.
    void softDot(Vec2 center, float radius, Color color);
    void line(Vec2 a, Vec2 b, float lineWidth, Color color);  // round caps
    void polyline(const Vec2* points, int count, float lineWidth, Color color, bool closed = false);
    void fillPolygon(const Vec2* points, int count, Color color);

    // --- icons, fitted in a box ---
    void triangle(Rect box, float rotationDeg, Color color);  // points up at 0, right at 90
    void star(Vec2 center, float outerRadius, float innerRadius, int points, Color color);
    void chevron(Rect box, float thickness, float rotationDeg, Color color);  // points right at 0
    void pauseBars(Rect box, Color color);
    void cross(Rect box, float thickness, Color color);
    void check(Rect box, float thickness, Color color);
    void gear(Vec2 center, float radius, int teeth, Color color);  // with a hole
    void coin(Vec2 center, float radius, Color base);
    void gem(Rect box, Color color);
    void heart(Rect box, Color color);

    // A soft shadow: a few layered rounded fills growing by `blur`, offset.
    void dropShadow(Rect r, float radius, Vec2 offset, float blur, Color color);

    // Cairo's toy text (the font family by name through fontconfig). `baseline` is
    // the baseline's left/centre/right point by `align`.
    void text(std::string_view utf8, Vec2 baseline, float size, Color color, TextAlign align = TextAlign::Center,
              bool bold = true, const char* family = "Quicksand");

private:
    // A closed path through `steps` points evenly round `center`, at radiusAt(i).
    void radialPath(Vec2 center, int steps, float startAngle, const std::function<float(int)>& radiusAt);
    void roundedRectPath(Rect r, float radius);
    void setColor(Color c);
    void release();

    int width_ = 0;
    int height_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

}  // namespace engine

/*
 * Turns a sprite and a rect into textured quads or triangles. onDraw picks the path by type: one
 * quad, a nine-part sliced frame, or a partial fill that is either a cropped quad or a radial fan.
 * Local coordinates run up from the bottom while texture rows run down from the top, so each path
 * that takes part of the sprite flips the vertical axis. Drawing without a sprite uses texture 0
 * and an empty source rect.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kReferencePixelsPerUnit = 100;

// UI units per sprite pixel.
float unitsPerPixel(const Sprite& s) { return kReferencePixelsPerUnit / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100); }
}  // namespace

Vec2 Image::nativeSize() const {
    if (!sprite_) return {};
    // A sprite 64 pixels wide at 50 pixels per unit gives k = 100 / 50 = 2, so 128 UI units.
    float k = unitsPerPixel(*sprite_);
    Vec2 px = sprite_->pixelSize();
    return {px.x * k, px.y * k};
}

void Image::setNativeSize() {
    auto* rt = rectTransform();
    // Without a sprite the rect keeps its size; nativeSize() would give zero and collapse it.
    if (!rt || !sprite_) return;
    Vec2 n = nativeSize();
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, n.x);
    rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, n.y);
}

Rect Image::drawRect(Vec2 size) const {
    Rect r{0, 0, size.x, size.y};
    const Vec2 px = sprite_ ? sprite_->pixelSize() : Vec2{};
    if (!preserveAspect_ || px.x <= 0 || px.y <= 0 || type_ == Type::Sliced) return r;
    // Fit the sprite's aspect inside the rect, centred.
    float aspect = px.x / px.y;
    // A square sprite in a 200 x 100 rect has aspect 1 against 2, so it becomes 100 wide and
    // starts at x = 50. The small floor avoids dividing by a zero height.
    if (size.x / std::max(size.y, 1e-6f) > aspect) {
        float w = size.y * aspect;
        return {(size.x - w) * 0.5f, 0, w, size.y};
    }
    float h = size.x / aspect;
    return {0, (size.y - h) * 0.5f, size.x, h};
}

void Image::onDraw(const UiDrawContext& ctx, Color color) {
    if (ctx.size.x <= 0 || ctx.size.y <= 0) return;
    TextureId tex = sprite_ ? sprite_->texture : 0;
    Rect source = sprite_ ? sprite_->region : Rect{};
    switch (type_) {
        case Type::Sliced:
            if (sprite_) {
                drawSliced(ctx, color);
                return;
            }
            // Slicing needs the sprite's borders, so without a sprite the plain quad below is
            // drawn.
            break;
        case Type::Filled:
            drawFilled(ctx, color, drawRect(ctx.size));
            return;
        case Type::Simple: break;
    }
    ctx.quad(tex, source, drawRect(ctx.size), color);
}

void Image::drawSliced(const UiDrawContext& ctx, Color color) const {
    const Sprite& s = *sprite_;
    const Rect& src = s.region;
    float k = unitsPerPixel(s) / ppuMultiplier_;
    float w = ctx.size.x, h = ctx.size.y;
    // Border in UI units: left, bottom, right, top; shrunk together when the rect is too small.
    float l = s.border[0] * k, b = s.border[1] * k, r = s.border[2] * k, t = s.border[3] * k;
    // Borders of 60 + 60 in a width of 80 are scaled by 80 / 120 to 40 each. Only the drawn size
    // shrinks, the source borders stay whole, and the middle column gets no width and is skipped
    // below.
    if (l + r > w && l + r > 0) {
        float f = w / (l + r);
        l *= f;
        r *= f;
    }
    if (b + t > h && b + t > 0) {
        float f = h / (b + t);
        b *= f;
        t *= f;
    }
    const float xs[4] = {0, l, w - r, w};
    const float ys[4] = {0, b, h - t, h};  // up from the bottom
    const Vec2 texel = s.texelScale();
    const float sx[4] = {src.x, src.x + s.border[0] * texel.x, src.x + src.w - s.border[2] * texel.x, src.x + src.w};
    // Texture rows run down from the top: the local bottom band is the source's last rows.
    const float sy[4] = {src.y + src.h, src.y + src.h - s.border[1] * texel.y, src.y + s.border[3] * texel.y, src.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect local{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (local.w <= 0 || local.h <= 0) continue;
            // sy falls as the row rises, so the top edge of the source band is sy[row + 1].
            Rect source{sx[col], sy[row + 1], sx[col + 1] - sx[col], sy[row] - sy[row + 1]};
            ctx.quad(s.texture, source, local, color);
        }
}

void Image::drawFilled(const UiDrawContext& ctx, Color color, Rect r) const {
    float a = fillAmount_;
    if (a <= 0) return;
    TextureId tex = sprite_ ? sprite_->texture : 0;
    Rect s = sprite_ ? sprite_->region : Rect{};
    // Source and target are cut by the same fraction, so the picture is uncovered, not squeezed.
    // At 0.25 from the right, a 200-wide rect at x = 0 draws its last 50 units, from x = 150.
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == kOriginRight)
                ctx.quad(tex, {s.x + s.w * (1 - a), s.y, s.w * a, s.h}, {r.x + r.w * (1 - a), r.y, r.w * a, r.h},
                         color);
            else
                ctx.quad(tex, {s.x, s.y, s.w * a, s.h}, {r.x, r.y, r.w * a, r.h}, color);
            return;
        case FillMethod::Vertical:
            if (fillOrigin_ == kOriginTop)
                ctx.quad(tex, {s.x, s.y, s.w, s.h * a}, {r.x, r.y + r.h * (1 - a), r.w, r.h * a}, color);
            else
                ctx.quad(tex, {s.x, s.y + s.h * (1 - a), s.w, s.h * a}, {r.x, r.y, r.w, r.h * a}, color);
            return;
        case FillMethod::Radial360:
            // A full circle is just the rect, so one quad replaces the fan.
            if (a >= 1) {
                ctx.quad(tex, s, r, color);
                return;
            }
            drawRadial(ctx, color, r);
            return;
    }
}

// A fan from the centre to the rect's edge, swept in the square [-1, 1]^2 that is
// then stretched over the rect (so the fill reads as a clock on any aspect).
void Image::drawRadial(const UiDrawContext& ctx, Color color, Rect r) const {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    // Angles grow counter-clockwise with y up, hence the negative sweep for a clockwise fill.
    float sweep = fillAmount_ * 360.0f * (fillClockwise_ ? -1.0f : 1.0f);
    float end = start + sweep;

    // Angles along the sweep: start, every corner crossed, end.
    float angles[8];
    int n = 0;
    angles[n++] = start;
    float lo = std::min(start, end), hi = std::max(start, end);
    float corners[8];
    int nc = 0;
    // Corners lie at 45 degrees plus multiples of 90; skipping one would let a triangle cut
    // straight across it. A clockwise quarter from the top runs from 90 to 0: c starts at -45,
    // only 45 is kept, and the angles 90, 45, 0 make two triangles.
    for (float c = std::floor((lo - 45) / 90) * 90 + 45; c < hi; c += 90)
        if (c > lo && nc < 8) corners[nc++] = c;
    // Corners were collected in rising order, but a negative sweep meets them falling.
    if (sweep < 0) std::reverse(corners, corners + nc);
    for (int i = 0; i < nc && n < 7; ++i) angles[n++] = corners[i];
    angles[n++] = end;

    auto edgePoint = [](float deg) {
        float cs = std::cos(deg * kDeg2Rad), sn = std::sin(deg * kDeg2Rad);
        // Dividing by the larger component pushes the point from the circle out to the square's
        // edge: 45 degrees becomes the corner (1, 1).
        float m = std::max(std::fabs(cs), std::fabs(sn));
        return Vec2{cs / m, sn / m};
    };
    const Sprite* sp = sprite_.get();
    // A sprite made outside an atlas may not know its texture: then its region ends
    // at the texture's far corner.
    Vec2 texSize = !sp ? Vec2{1, 1}
                   : sp->textureSize.x > 0 ? sp->textureSize
                                           : Vec2{sp->region.x + sp->region.w, sp->region.y + sp->region.h};
    auto vertex = [&](Vec2 q) {
        float u = (q.x + 1) * 0.5f, v = (q.y + 1) * 0.5f;
        ScreenVertex out;
        out.position = ctx.toRenderer({r.x + u * r.w, r.y + v * r.h});
        if (sp)
            out.uv = {(sp->region.x + u * sp->region.w) / texSize.x,
                      (sp->region.y + (1 - v) * sp->region.h) / texSize.y};
        out.color = color;
        return out;
    };
    // At most eight angles give seven triangles of three vertices each.
    ScreenVertex verts[3 * 7];
    int count = 0;
    ScreenVertex centre = vertex({0, 0});
    for (int i = 0; i + 1 < n; ++i) {
        verts[count++] = centre;
        verts[count++] = vertex(edgePoint(angles[i]));
        verts[count++] = vertex(edgePoint(angles[i + 1]));
    }
    ctx.renderer.drawTriangles(sp ? sp->texture : 0, verts, count);
}

}  // namespace engine

/*
 * Turns a polyline into coloured triangles or a row of dots in renderer pixels. drawWorld first
 * measures the distance from the start to each point, and the three drawing modes rely on those
 * distances both to place dashes and dots and to pick gradient colours. Solid and dashed lines
 * gather their vertices in one reused buffer and send them in a single call, while dotted lines
 * draw each dot on its own. Depth is ignored: lengths and positions use x and y alone.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/WorldDraw.h"

namespace engine {

Color LineGradient::evaluate(float t) const {
    t = clamp01(t);
    // Alpha comes from the separate alpha keys; the alpha inside startColor and endColor is not
    // read here.
    return {lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t), lerp(startColor.b, endColor.b, t),
            lerp(startAlpha, endAlpha, t)};
}

LineRenderer::LineRenderer() {
    points_.reserve(64);
    cumulative_.reserve(64);
    vertices_.reserve(64 * 6);
}

void LineRenderer::setPositionCount(int count) { points_.resize(static_cast<size_t>(std::max(0, count))); }

// An index outside the current count is ignored, so setPositionCount has to come first.
void LineRenderer::setPosition(int index, Vec3 world) {
    if (index >= 0 && static_cast<size_t>(index) < points_.size()) points_[static_cast<size_t>(index)] = world;
}

void LineRenderer::setPositions(const Vec3* points, int count) {
    points_.assign(points, points + std::max(0, count));
}

float LineRenderer::length() const {
    float total = 0;
    for (size_t i = 1; i < points_.size(); ++i) total += (points_[i].xy() - points_[i - 1].xy()).length();
    return total;
}

void LineRenderer::setColors(Color start, Color end) {
    gradient_.startColor = start;
    gradient_.endColor = end;
    gradient_.startAlpha = start.a;
    gradient_.endAlpha = end.a;
}

void LineRenderer::setDashed(float dashLength, float gapLength) {
    mode_ = Mode::Dashed;
    // The minimum keeps the step dash_ + gap_ in drawDashed above zero, even when both arguments
    // are zero or negative.
    dash_ = std::max(dashLength, 1e-4f);
    gap_ = std::max(gapLength, 0.0f);
}

void LineRenderer::setDotted(SpriteRef dot, float spacing) {
    mode_ = Mode::Dotted;
    dot_ = std::move(dot);
    spacing_ = std::max(spacing, 1e-4f);
}

void LineRenderer::drawWorld(Renderer& renderer, const Camera& /*camera*/, const WorldView& view) {
    if (points_.size() < 2 || width_ <= 0) return;
    cumulative_.resize(points_.size());
    cumulative_[0] = 0;
    for (size_t i = 1; i < points_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + (points_[i].xy() - points_[i - 1].xy()).length();
    // The drawing methods divide by the total length, so a line whose points all coincide must
    // stop here.
    if (cumulative_.back() <= 0) return;
    vertices_.clear();
    switch (mode_) {
    case Mode::Solid: drawSolid(renderer, view); break;
    case Mode::Dashed: drawDashed(renderer, view); break;
    case Mode::Dotted: drawDotted(renderer, view); break;
    }
}

void LineRenderer::drawSolid(Renderer& renderer, const WorldView& view) {
    const float total = cumulative_.back();
    const float half = width_ * 0.5f;
    const size_t n = points_.size();
    // Left and right edge of the previous point, carried along the strip.
    Vec2 prevL, prevR;
    Color prevC;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = points_[i].xy();
        Vec2 dirIn = i > 0 ? (p - points_[i - 1].xy()).normalized() : Vec2{};
        Vec2 dirOut = i + 1 < n ? (points_[i + 1].xy() - p).normalized() : Vec2{};
        // The first point has no incoming segment and the last no outgoing one; each borrows the
        // direction it has, which leaves the line's ends cut square.
        if (dirIn.sqrLength() == 0) dirIn = dirOut;
        if (dirOut.sqrLength() == 0) dirOut = dirIn;
        Vec2 nIn{-dirIn.y, dirIn.x}, nOut{-dirOut.y, dirOut.x};
        Vec2 miter = (nIn + nOut).normalized();
        // On an exact turn back the two normals cancel out, so the outgoing one stands in.
        if (miter.sqrLength() == 0) miter = nOut;
        // Mitre length grows as the turn sharpens; cap it so spikes stay short.
        float cosHalf = std::max(Vec2::dot(miter, nOut), 0.35f);
        // Dividing by the cosine keeps the strip's width constant through a turn. At a right angle
        // cosHalf is about 0.707, so the corner lies 1.41 half widths out; the cap of 0.35 limits
        // that to about 2.86.
        Vec2 offset = miter * (half / cosHalf);
        Vec2 l = view.toPixels(p + offset), r = view.toPixels(p - offset);
        Color c = gradient_.evaluate(cumulative_[i] / total);
        if (i > 0) {
            // Two triangles per segment, sharing the edge from prevR to l. Both reuse the previous
            // point's corners, so neighbouring segments meet without a gap.
            vertices_.push_back({prevL, {0, 0}, prevC});
            vertices_.push_back({prevR, {0, 1}, prevC});
            vertices_.push_back({l, {1, 0}, c});
            vertices_.push_back({l, {1, 0}, c});
            vertices_.push_back({prevR, {0, 1}, prevC});
            vertices_.push_back({r, {1, 1}, c});
        }
        prevL = l;
        prevR = r;
        prevC = c;
    }
    renderer.drawTriangles(0, vertices_.data(), static_cast<int>(vertices_.size()));
}

// Finds the point at a distance along the line. `segment` is a cursor kept by the caller: it moves
// forward only, so distances passed with the same cursor must not decrease. It stops at the last
// segment, and a distance past the end gives the last point. Needs two points or more and an
// up-to-date cumulative_.
Vec2 LineRenderer::pointAt(float distance, size_t& segment) const {
    while (segment + 2 < points_.size() && cumulative_[segment + 1] < distance) ++segment;
    float a = cumulative_[segment], b = cumulative_[segment + 1];
    // Repeated points make a segment of zero length; t = 0 avoids dividing by it.
    float t = b > a ? clamp01((distance - a) / (b - a)) : 0;
    Vec2 p0 = points_[segment].xy(), p1 = points_[segment + 1].xy();
    return p0 + (p1 - p0) * t;
}

void LineRenderer::pushQuad(const WorldView& view, Vec2 a, Vec2 b, Color ca, Color cb) {
    Vec2 d = (b - a).normalized();
    Vec2 n = Vec2{-d.y, d.x} * (width_ * 0.5f);
    Vec2 al = view.toPixels(a + n), ar = view.toPixels(a - n), bl = view.toPixels(b + n), br = view.toPixels(b - n);
    vertices_.push_back({al, {0, 0}, ca});
    vertices_.push_back({ar, {0, 1}, ca});
    vertices_.push_back({bl, {1, 0}, cb});
    vertices_.push_back({bl, {1, 0}, cb});
    vertices_.push_back({ar, {0, 1}, ca});
    vertices_.push_back({br, {1, 1}, cb});
}

void LineRenderer::drawDashed(Renderer& renderer, const WorldView& view) {
    const float total = cumulative_.back();
    size_t seg = 0;
    // With dashes of 0.2, gaps of 0.1 and a length of 0.7, dashes start at 0, 0.3 and 0.6, and the
    // last is cut short at 0.7.
    for (float d = 0; d < total; d += dash_ + gap_) {
        float e = std::min(d + dash_, total);
        // A dash that turns a corner follows it: split at the points it passes.
        size_t s = seg;
        Vec2 a = pointAt(d, s);
        // The cursor for the next dash stays at this dash's start, while s runs on to its end.
        seg = s;
        float from = d;
        while (s + 2 < points_.size() && cumulative_[s + 1] < e) {
            Vec2 corner = points_[s + 1].xy();
            // A dash starting right on a corner, or a repeated point, leaves a piece with no
            // direction to build a quad from.
            if ((corner - a).sqrLength() > 0)
                pushQuad(view, a, corner, gradient_.evaluate(from / total), gradient_.evaluate(cumulative_[s + 1] / total));
            a = corner;
            from = cumulative_[s + 1];
            ++s;
        }
        Vec2 b = pointAt(e, s);
        if ((b - a).sqrLength() > 0)
            pushQuad(view, a, b, gradient_.evaluate(from / total), gradient_.evaluate(e / total));
    }
    if (!vertices_.empty()) renderer.drawTriangles(0, vertices_.data(), static_cast<int>(vertices_.size()));
}

void LineRenderer::drawDotted(Renderer& renderer, const WorldView& view) {
    const float total = cumulative_.back();
    size_t seg = 0;
    // The small tolerance keeps a dot due exactly at the end from being lost to rounding: length
    // 0.9 with spacing 0.3 should give four dots. pointAt clamps any overshoot to the last point.
    for (float d = 0; d <= total + 1e-5f; d += spacing_) {
        Vec2 p = pointAt(d, seg);
        Color c = gradient_.evaluate(d / total);
        if (c.a <= 0) continue;
        drawWorldDot(renderer, view, dot_.get(), width_, p, c);
    }
}

}  // namespace engine

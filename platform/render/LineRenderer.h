#pragma once
// A polyline through world points, `width` world units wide, coloured by a two-key
// gradient (colour and alpha at the start and the end, interpolated by distance
// along the line). Solid lines are one triangle strip with mitred joins; dashed
// lines leave gaps; dotted lines place a sprite (a soft dot) every `spacing` units,
// which is how the aiming guide fades out.
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"

namespace engine {

struct LineGradient {
    Color startColor = Color::white();
    Color endColor = Color::white();
    float startAlpha = 1;
    float endAlpha = 1;

    // t in 0..1 along the line.
    Color evaluate(float t) const;
};

class LineRenderer : public WorldDrawable {
public:
    enum class Mode { Solid, Dashed, Dotted };

    LineRenderer();

    void setPositionCount(int count);  // new points start at the origin
    int positionCount() const { return static_cast<int>(points_.size()); }
    void setPosition(int index, Vec3 world);
    Vec3 position(int index) const { return points_[static_cast<size_t>(index)]; }
    // Replaces all points; reuses the buffer.
    void setPositions(const Vec3* points, int count);
    float length() const;  // world units along the points

    float width() const { return width_; }
    void setWidth(float worldUnits) { width_ = worldUnits; }
    const LineGradient& gradient() const { return gradient_; }
    void setGradient(const LineGradient& g) { gradient_ = g; }
    void setColors(Color start, Color end);  // alpha keys from the colours

    Mode mode() const { return mode_; }
    void setSolid() { mode_ = Mode::Solid; }
    void setDashed(float dashLength, float gapLength);
    // A dot of `width` every `spacing` world units; a null sprite draws squares.
    void setDotted(SpriteRef dot, float spacing);

    // The colour at a fraction of the length (what the gradient gives there).
    Color colorAt(float t) const { return gradient_.evaluate(t); }

    void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) override;

private:
    void drawSolid(Renderer& renderer, const WorldView& view);
    void drawDashed(Renderer& renderer, const WorldView& view);
    void drawDotted(Renderer& renderer, const WorldView& view);
    void pushQuad(const WorldView& view, Vec2 a, Vec2 b, Color ca, Color cb);
    Vec2 pointAt(float distance, size_t& segment) const;  // walks forward from `segment`

    std::vector<Vec3> points_;
    std::vector<float> cumulative_;  // distance from the start to each point
    std::vector<ScreenVertex> vertices_;
    float width_ = 0.1f;
    LineGradient gradient_;
    Mode mode_ = Mode::Solid;
    float dash_ = 0.2f;
    float gap_ = 0.1f;
    float spacing_ = 0.3f;
    SpriteRef dot_;
};

}  // namespace engine

#include "platform/render/TextMesh.h"

#include <charconv>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/WorldDraw.h"

namespace engine {

void TextMesh::setText(std::string_view text) {
    if (text_ != text) text_.assign(text);
}

void TextMesh::setNumber(long value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    setText(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

int TextMesh::pixelSizeFor(const WorldView& view) const {
    if (fontSize_ > 0) return fontSize_;
    float scale = std::fabs(transform().lossyScale().y);
    int px = static_cast<int>(std::lround(characterSize_ * scale * view.pixelsPerUnit));
    return px < 1 ? 1 : (px > 512 ? 512 : px);
}

void TextMesh::drawWorld(Renderer& renderer, const Camera& /*camera*/, const WorldView& view) {
    lastWorldSize_ = {};
    if (text_.empty() || color_.a <= 0 || characterSize_ <= 0) return;
    int px = pixelSizeFor(view);
    TextImage image = renderer.text(text_, px, bold_);
    if (image.width <= 0 || image.height <= 0) return;

    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // World units per image pixel: the em (characterSize) spans `px` pixels.
    float unit = characterSize_ / static_cast<float>(px);
    float w = static_cast<float>(image.width) * unit, h = static_cast<float>(image.height) * unit;
    lastWorldSize_ = {w * std::fabs(s.x), h * std::fabs(s.y)};
    float left = alignment_ == Alignment::Left ? 0 : (alignment_ == Alignment::Center ? -w * 0.5f : -w);

    WorldPose pose{t.position().xy(), t.rotation(), {s.x, s.y}};
    Quad q;
    q.texture = image.texture;
    q.source = {0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
    q.color = color_;
    Vec2 corners[4];
    worldCorners(pose, left, -h * 0.5f, left + w, h * 0.5f, corners);
    for (int i = 0; i < 4; ++i) q.corners[i] = view.toPixels(corners[i]);
    if (offScreen(q.corners, 4, view)) return;
    renderer.drawQuad(q);
}

}  // namespace engine

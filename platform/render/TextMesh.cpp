#include "platform/render/TextMesh.h"

#include <algorithm>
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

namespace {
// Labels made only of these (block numbers, counts, "+3", "x12") are drawn a
// character at a time from cached single-character images: a number that changes
// on every hit then costs no new image and no allocation.
constexpr std::string_view kGlyphCharacters = "0123456789,.+-x";
constexpr size_t kMaxGlyphs = 24;

bool composable(std::string_view text) {
    if (text.size() > kMaxGlyphs) return false;
    for (char c : text)
        if (kGlyphCharacters.find(c) == std::string_view::npos) return false;
    return true;
}
}  // namespace

void TextMesh::drawWorld(Renderer& renderer, const Camera& /*camera*/, const WorldView& view) {
    lastWorldSize_ = {};
    if (text_.empty() || color_.a <= 0 || characterSize_ <= 0) return;
    int px = pixelSizeFor(view);

    // The pieces of the line: the whole text as one image, or one image a character.
    TextImage pieces[kMaxGlyphs];
    size_t count = 0;
    if (composable(text_)) {
        for (size_t i = 0; i < text_.size(); ++i) pieces[count++] = renderer.text(std::string_view(&text_[i], 1), px, bold_);
    } else {
        pieces[count++] = renderer.text(text_, px, bold_);
    }
    int widthPx = 0, heightPx = 0;
    for (size_t i = 0; i < count; ++i) {
        widthPx += pieces[i].width;
        heightPx = std::max(heightPx, pieces[i].height);
    }
    if (widthPx <= 0 || heightPx <= 0) return;

    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    // World units per image pixel: the em (characterSize) spans `px` pixels.
    float unit = characterSize_ / static_cast<float>(px);
    float w = static_cast<float>(widthPx) * unit, h = static_cast<float>(heightPx) * unit;
    lastWorldSize_ = {w * std::fabs(s.x), h * std::fabs(s.y)};
    float x = alignment_ == Alignment::Left ? 0 : (alignment_ == Alignment::Center ? -w * 0.5f : -w);

    WorldPose pose{t.drawPosition().xy(), t.rotation(), {s.x, s.y}};
    for (size_t i = 0; i < count; ++i) {
        const TextImage& image = pieces[i];
        float pw = static_cast<float>(image.width) * unit, ph = static_cast<float>(image.height) * unit;
        Quad q;
        q.texture = image.texture;
        q.source = {0, 0, static_cast<float>(image.width), static_cast<float>(image.height)};
        q.color = color_;
        Vec2 corners[4];
        worldCorners(pose, x, -ph * 0.5f, x + pw, ph * 0.5f, corners);
        x += pw;
        for (int k = 0; k < 4; ++k) q.corners[k] = view.toPixels(corners[k]);
        if (image.texture == 0 || offScreen(q.corners, 4, view)) continue;
        renderer.drawQuad(q);
    }
}

}  // namespace engine

/*
 * Implements the renderer interface with bookkeeping alone. begin() resets the counts, the
 * recorded calls and the viewport, the draw methods add to them, and end() publishes the counts as
 * the last frame's. Texture ids are tracked in a live set, and text images come from a cache keyed
 * by text, size and weight, with sizes computed from the character count.
 */
#include "platform/backend/headless/HeadlessRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace engine {

namespace {

int codepoints(std::string_view utf8) {
    int n = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx): a two-byte letter such as C3 A9 counts once.
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

// Bounds of `count` points read with a stride (quad corners, or vertex positions).
template <class T, class Get> Rect boundsOf(const T* items, int count, Get get) {
    // Also guards the read of items[0] below.
    if (count <= 0) return {};
    Vec2 p0 = get(items[0]);
    float x0 = p0.x, y0 = p0.y, x1 = x0, y1 = y0;
    for (int i = 1; i < count; ++i) {
        Vec2 p = get(items[i]);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

HeadlessRenderer::HeadlessRenderer()
    : HeadlessRenderer(Engine::exists() ? Engine::current().app().displayWidth : 1080,
                       Engine::exists() ? Engine::current().app().displayHeight : 1920) {}

HeadlessRenderer::HeadlessRenderer(int width, int height) : width_(width), height_(height) {
    keyScratch_.reserve(256);
}

void HeadlessRenderer::setSize(int width, int height) {
    width_ = width;
    height_ = height;
}

TextureId HeadlessRenderer::createTexture(int width, int height, const uint32_t* /*argb*/, int /*strideBytes*/) {
    // Ids start at 1, which leaves 0 to mean no texture.
    if (width <= 0 || height <= 0) return 0;
    TextureId id = nextTexture_++;
    live_.insert(id);
    return id;
}

void HeadlessRenderer::destroyTexture(TextureId texture) { live_.erase(texture); }

void HeadlessRenderer::begin(Color clear) {
    clear_ = clear;
    setViewport(nullptr);
    current_ = {};
    calls_.clear();
}

void HeadlessRenderer::drawQuad(const Quad& quad) {
    ++current_.quads;
    ++current_.drawCalls;
    if (recording_)
        calls_.push_back({DrawCall::Kind::Quad, quad.texture, quad.color,
                          inOutput(boundsOf(quad.corners, 4, [](Vec2 v) { return v; })), 4});
}

void HeadlessRenderer::drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) {
    if (count < 3) return;
    // Leftover vertices make no triangle: 7 vertices count as 2, though the recorded call keeps
    // all 7.
    current_.triangles += count / 3;
    ++current_.drawCalls;
    if (recording_) {
        Rect b = boundsOf(vertices, count, [](const ScreenVertex& v) { return v.position; });
        calls_.push_back({DrawCall::Kind::Triangles, texture, vertices[0].color, inOutput(b), count});
    }
}

// Clipping is ignored, so counts and recorded bounds include what a clip would cut away.
void HeadlessRenderer::setClip(const Rect* /*clip*/) {}

void HeadlessRenderer::setViewport(const Rect* viewport) {
    // The size is read here, so a setSize() reaches the viewport only at the next reset.
    viewport_ = viewport ? *viewport : Rect{0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

// Shifts without scaling or cropping: with the viewport at (100, 50), a quad at (10, 10) is
// recorded at (110, 60).
Rect HeadlessRenderer::inOutput(Rect r) const { return {r.x + viewport_.x, r.y + viewport_.y, r.w, r.h}; }

void HeadlessRenderer::end() {
    setViewport(nullptr);
    last_ = current_;
    ++frames_;
}

TextImage HeadlessRenderer::text(std::string_view utf8, int pixelSize, bool bold) {
    if (utf8.empty() || pixelSize <= 0) return {};
    // A reused member, so looking up short cached text need not allocate.
    keyScratch_.assign(utf8);
    // The separator keeps text ending in digits apart from the size: "A1" at 2 and "A" at 12 would
    // otherwise share a key.
    keyScratch_ += '\x1f';
    keyScratch_ += std::to_string(pixelSize);  // short: fits the string's own buffer
    keyScratch_ += bold ? 'b' : 'r';
    auto it = textCache_.find(keyScratch_);
    if (it != textCache_.end()) return it->second;
    // Three characters at size 11 measure about 18.15 by 13.2, giving a 19 by 14 image with ascent
    // 10.
    Vec2 size = measureText(utf8, pixelSize, bold);
    TextImage image;
    image.width = static_cast<int>(std::ceil(size.x));
    image.height = static_cast<int>(std::ceil(size.y));
    image.ascent = static_cast<int>(std::lround(pixelSize * 0.95));
    image.texture = createTexture(image.width, image.height, nullptr, 0);
    ++textRenders_;
    textCache_.emplace(keyScratch_, image);
    return image;
}

// Weight does not change the size, yet text() still caches bold and regular as separate textures.
Vec2 HeadlessRenderer::measureText(std::string_view utf8, int pixelSize, bool /*bold*/) {
    if (utf8.empty() || pixelSize <= 0) return {0, 0};
    return {0.55f * static_cast<float>(pixelSize) * static_cast<float>(codepoints(utf8)),
            1.2f * static_cast<float>(pixelSize)};
}

bool HeadlessRenderer::capture(Picture& /*out*/) { return false; }

void HeadlessRenderer::setRecording(bool on) {
    recording_ = on;
    // Room for 1024 calls up front; begin() clears the list but keeps its capacity for later
    // frames.
    if (on) calls_.reserve(1024);
}

}  // namespace engine

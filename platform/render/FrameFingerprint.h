#pragma once
// Stands in for the real renderer in a dry run of a frame: what would be drawn is
// hashed, not drawn, so a frame whose picture equals the one on screen need not be
// drawn or shown again. Textures and text images go to the real renderer (they are
// made once and kept, under ids never handed out twice), so the dry run's ids are the
// real ones and a texture made in it is there for the drawing that follows.
#include <cstdint>

#include "platform/render/Renderer.h"

namespace engine {

class FrameFingerprint final : public Renderer {
public:
    explicit FrameFingerprint(Renderer& real) : real_(real) {}

    // The hash of everything drawn from the last begin().
    uint64_t value() const { return hash_; }

    int width() const override { return real_.width(); }
    int height() const override { return real_.height(); }
    bool showsPixels() const override { return real_.showsPixels(); }
    TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) override {
        return real_.createTexture(width, height, argb, strideBytes);
    }
    void destroyTexture(TextureId texture) override { real_.destroyTexture(texture); }
    TextImage text(std::string_view utf8, int pixelSize, bool bold) override {
        return real_.text(utf8, pixelSize, bold);
    }
    Vec2 measureText(std::string_view utf8, int pixelSize, bool bold) override {
        return real_.measureText(utf8, pixelSize, bold);
    }

    void begin(Color clear) override;
    void drawQuad(const Quad& quad) override;
    void drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) override;
    void setClip(const Rect* clip) override;
    void setViewport(const Rect* viewport) override;
    void end() override {}
    bool capture(Picture&) override { return false; }

private:
    void mix(const void* bytes, size_t size);
    void mixRect(uint32_t tag, const Rect* rect);

    Renderer& real_;
    uint64_t hash_ = 0;
};

}  // namespace engine

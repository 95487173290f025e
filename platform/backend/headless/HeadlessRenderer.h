#pragma once
// A renderer that draws nothing: it counts what a frame would draw, hands out
// texture ids, and measures text with a fixed approximation (0.55 x size per
// character, 1.2 x size high) so that layout is deterministic without fonts.
// Optionally records every draw call, for tests of draw order and placement.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Renderer.h"

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    // A draw call as the renderer saw it.
    struct DrawCall {
        enum class Kind { Quad, Triangles };
        Kind kind;
        TextureId texture;
        Color color;        // the quad colour; the first vertex's for triangles
        Rect bounds;        // output pixels (top-left origin) covering the call
        int vertexCount;    // 4 for a quad
    };
    struct FrameCounts {
        int quads = 0;
        int triangles = 0;
        int drawCalls = 0;
    };

    // Size of engine.app()'s display when an engine runs, else 1080x1920.
    HeadlessRenderer();
    HeadlessRenderer(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    bool showsPixels() const override { return false; }
    void setSize(int width, int height);

    TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) override;
    void destroyTexture(TextureId texture) override;
    size_t liveTextureCount() const { return live_.size(); }
    bool isLive(TextureId texture) const { return live_.count(texture) != 0; }

    void begin(Color clear) override;
    void drawQuad(const Quad& quad) override;
    void drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) override;
    void setClip(const Rect* clip) override;
    void setViewport(const Rect* viewport) override;
    void end() override;
    // The viewport set last in this frame; the whole output when none is.
    Rect viewport() const { return viewport_; }

    TextImage text(std::string_view utf8, int pixelSize, bool bold = true) override;
    Vec2 measureText(std::string_view utf8, int pixelSize, bool bold = true) override;
    int textRenders() const { return textRenders_; }  // cache misses so far

    bool capture(Picture& out) override;

    // Counts of the frame being drawn, and of the last one finished.
    const FrameCounts& current() const { return current_; }
    const FrameCounts& lastFrame() const { return last_; }
    int framesDrawn() const { return frames_; }
    Color lastClearColor() const { return clear_; }

    // Recording keeps this frame's calls (cleared by begin); off by default.
    void setRecording(bool on);
    const std::vector<DrawCall>& calls() const { return calls_; }

private:
    Rect inOutput(Rect viewportBounds) const;

    int width_;
    int height_;
    TextureId nextTexture_ = 1;
    std::unordered_set<TextureId> live_;
    std::unordered_map<std::string, TextImage> textCache_;
    std::string keyScratch_;
    int textRenders_ = 0;
    FrameCounts current_;
    FrameCounts last_;
    int frames_ = 0;
    Color clear_ = Color::black();
    Rect viewport_{};
    bool recording_ = false;
    std::vector<DrawCall> calls_;
};

}  // namespace engine

#pragma once
// What drawing needs from a backend: textures, textured quads and triangle lists in
// screen pixels (origin top left, y down), cached text images, and a read-back of
// the frame for pictures. The SDL backend draws; the headless one only keeps count.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

using TextureId = uint32_t;  // 0: no texture (a plain coloured shape)

struct ScreenVertex {
    Vec2 position;  // screen pixels
    Vec2 uv;        // 0..1 in the texture
    Color color;
};

// Four corners in screen pixels: top left, top right, bottom right, bottom left.
struct Quad {
    TextureId texture = 0;
    Rect source;  // pixels in the texture; ignored without a texture
    Vec2 corners[4];
    Color color;
};

// A line of text rendered once, white on transparent, tinted by the quad colour.
struct TextImage {
    TextureId texture = 0;
    int width = 0;
    int height = 0;
    int ascent = 0;
};

// RGBA bytes, row by row, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA
    bool savePng(const std::string& path) const;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // False for one whose textures are never looked at (it draws nothing and takes no
    // pictures): art for it can be drawn as coarsely as the game allows.
    virtual bool showsPixels() const { return true; }

    // Pixels are Cairo's ARGB32: premultiplied, native-endian 32-bit words.
    virtual TextureId createTexture(int width, int height, const uint32_t* argb, int strideBytes) = 0;
    virtual void destroyTexture(TextureId texture) = 0;

    virtual void begin(Color clear) = 0;
    virtual void drawQuad(const Quad& quad) = 0;
    virtual void drawTriangles(TextureId texture, const ScreenVertex* vertices, int count) = 0;
    // Limits drawing to a screen rectangle (scroll views, masks); null clears it.
    // The rectangle is in the viewport's pixels.
    virtual void setClip(const Rect* clip) = 0;
    // Draws from here on into this part of the output (pixels, top left), which
    // becomes the origin and the edge of everything drawn; null is the whole
    // output again. begin() and end() reset it.
    virtual void setViewport(const Rect* viewport) = 0;
    virtual void end() = 0;

    // Cached by content and pixel size; `bold` picks the bold face.
    virtual TextImage text(std::string_view utf8, int pixelSize, bool bold = true) = 0;
    virtual Vec2 measureText(std::string_view utf8, int pixelSize, bool bold = true) = 0;

    // The last finished frame; false where nothing is drawn.
    virtual bool capture(Picture& out) = 0;
};

}  // namespace engine

#pragma once
// A named region of a texture, with its size in world units fixed by pixelsPerUnit
// and a pivot in 0..1 of the region. Border (pixels: left, bottom, right, top) marks
// the edges that keep their size when a UI image is stretched.
//
// Sizes, pixelsPerUnit and the border count the art's own pixels (those it was laid
// out in); the region may hold it at another resolution (art drawn for the screen it
// is shown on), so layout never depends on the texture's size.
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Renderer.h"

namespace engine {

struct Sprite {
    std::string name;
    TextureId texture = 0;
    Rect region;  // pixels in the texture, origin top left
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    Vec2 textureSize;  // the whole texture, for texture coordinates; 0: the region's far corner
    Vec2 size;         // in the art's pixels; 0: the region's size

    Vec2 pixelSize() const { return size.x > 0 && size.y > 0 ? size : Vec2{region.w, region.h}; }
    // Texture pixels per art pixel, each axis.
    Vec2 texelScale() const {
        Vec2 s = pixelSize();
        return {s.x > 0 ? region.w / s.x : 1, s.y > 0 ? region.h / s.y : 1};
    }
    Vec2 worldSize() const {
        Vec2 s = pixelSize();
        return {s.x / pixelsPerUnit, s.y / pixelsPerUnit};
    }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine

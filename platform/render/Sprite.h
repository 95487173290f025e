#pragma once
// A named region of a texture, with its size in world units fixed by pixelsPerUnit
// and a pivot in 0..1 of the region. Border (pixels: left, bottom, right, top) marks
// the edges that keep their size when a UI image is stretched.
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

    Vec2 worldSize() const { return {region.w / pixelsPerUnit, region.h / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace engine

#pragma once
// The art the native build baked (tools/bake) for a build that cannot draw it: the
// pages become textures of the renderer, their sprites and the art's numbers go into
// the sprite library, as if the art had been drawn here.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/art/SpriteLibrary.h"
#include "platform/render/Renderer.h"

namespace engine {

// One page of the art as a texture: its size in `size` (handed in as the table gives it,
// 0 × 0 when it does not, for a reader whose picture may come later), 0 with the reason
// in `err`.
using PageReader = std::function<TextureId(Renderer&, const std::string& path, Vec2& size, std::string& err)>;

// A page file as baked: a PNG the game decodes itself.
TextureId readPngPage(Renderer& renderer, const std::string& path, Vec2& size, std::string& err);

// A texture of straight-alpha RGBA pixels (what a PNG or the browser decodes).
TextureId textureFromRgba(Renderer& renderer, int width, int height, const uint8_t* rgba);

// DIR/art.json and its pages. False (and logged) when any of it is missing or bad;
// the sprites read before that stay.
bool loadBakedArt(Renderer& renderer, SpriteLibrary& library, const std::string& dir,
                  const PageReader& readPage = readPngPage);

}  // namespace engine

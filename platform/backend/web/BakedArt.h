#pragma once
// The art the native build baked (tools/bake) for a build that cannot draw it: the
// pages become textures of the renderer, their sprites and the art's numbers go into
// the sprite library, as if the art had been drawn here.
#include <string>

#include "platform/art/SpriteLibrary.h"
#include "platform/render/Renderer.h"

namespace engine {

// DIR/art.json and its pages. False (and logged) when any of it is missing or bad;
// the sprites read before that stay.
bool loadBakedArt(Renderer& renderer, SpriteLibrary& library, const std::string& dir);

}  // namespace engine

#pragma once
// The art's pages as the page's browser decoded them while volley.data came in
// (assets/web/art.js): off the main thread, so starting the game decodes no pixel.
#include <string>

#include "platform/render/Renderer.h"

namespace engine {

// A PageReader (BakedArt.h) for the browser's decoded pages: uploaded straight to GL,
// or read back as pixels for the software renderer.
TextureId readBrowserPage(Renderer& renderer, const std::string& path, Vec2& size, std::string& err);

}  // namespace engine

#pragma once
// The art's pages as the page's browser decoded them while volley.data came in
// (assets/web/art.js): off the main thread, so starting the game decodes no pixel.
#include <string>

#include "platform/render/Renderer.h"

namespace engine {

// A PageReader (BakedArt.h) for the browser's decoded pages: uploaded straight to GL,
// or read back as pixels for the software renderer. On GL a page still to come (the
// later package, index.html) of a size the table gives is a texture at once, filled
// once the browser has decoded it.
TextureId readBrowserPage(Renderer& renderer, const std::string& path, Vec2& size, std::string& err);

}  // namespace engine

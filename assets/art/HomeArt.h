#pragma once
// Art of the home screen drawn by code: the big play button, the settings gear, the
// profile icons, the resume glow, the external page icons and the quit mark.
namespace engine {
class Engine;
}

namespace volley {

void registerHomeArt(engine::Engine& engine);

// How many profile icons are drawn ("home_icon0".."home_icon{n-1}").
inline constexpr int kHomeIconCount = 12;

}  // namespace volley

#pragma once
// Art of the rocket item and the play popups drawn by code: the rocket, its HUD
// button, gauge and column arrows, the popup panel, buttons, icons and volume bars.
namespace engine {
class Engine;
}

namespace volley {

void registerPopupArt(engine::Engine& engine);

}  // namespace volley

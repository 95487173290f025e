#pragma once
// The play scene's rocket controls, popups and watching strip, built into the HUD canvas.
#include <vector>

#include "platform/core/Math.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace volley {

class ButtonRocket;
class PopupContinue;
class PopupPause;
class WatchStrip;

// Where world points land on the HUD canvas (origin at its top centre, UI units).
struct CanvasMapping {
    float unitsPerWorld = 150;
    float topY = 0;  // the world y of the canvas's top edge
    // From the canvas's top centre: the camera keeps the world's scale and the screen's
    // top on every frame taller than 9:16, so these hold through a resize.
    engine::Vec2 at(engine::Vec2 world) const { return {world.x * unitsPerWorld, (world.y - topY) * unitsPerWorld}; }
};

// The rocket button with its gauge, the column overlay and its close button; the
// launch points go under `world` (one per column x, at height `shotY`).
ButtonRocket* buildRocketControls(engine::Engine& e, engine::SceneObject* canvas, engine::SceneObject* world,
                                  const std::vector<float>& columnX, float shotY, float boardTop, float boardBottom,
                                  const CanvasMapping& map);
PopupPause* buildPopupPause(engine::SceneObject* canvas);
PopupContinue* buildPopupContinue(engine::SceneObject* canvas);
// It takes the canvas's other buttons as the player's controls, so it is built last.
WatchStrip* buildWatchStrip(engine::SceneObject* canvas, engine::SceneObject* pauseButton);

}  // namespace volley

#include "assets/GameAssets.h"

#include "assets/scenes/AppScenes.h"
#include "assets/scenes/PlayScene.h"
#include "assets/scenes/ResultScene.h"
#include "platform/core/Engine.h"

namespace volley {

void registerGame(engine::Engine& engine) {
    // Each part of the game adds its resources and scenes here, one call each.
    registerAppFrame(engine);
    registerPlay(engine);
    registerResult(engine);
}

}  // namespace volley

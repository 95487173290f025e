#include "assets/GameAssets.h"

#include "platform/core/Engine.h"

namespace volley {

void registerGame(engine::Engine& engine) {
    // Each part of the game adds its resources and scenes here, one call each.
    (void)engine;
}

}  // namespace volley

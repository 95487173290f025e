#include "assets/GameAssets.h"

#include "assets/scenes/AppScenes.h"
#include "assets/scenes/PlayScene.h"
#include "assets/scenes/ResultScene.h"
#include "platform/core/Engine.h"
#ifndef VOLLEY_NO_CAIRO
#include "platform/art/ArtCanvas.h"
#endif

namespace volley {

void registerGame(engine::Engine& engine) {
#ifndef VOLLEY_NO_CAIRO
    // The art is drawn at the size this screen shows it, chosen once from the frame at
    // start: the sprites are shared by everything that shows them, so a resized window
    // keeps them (a larger one stretches them a little).
    engine::ArtCanvas::setDefaultScale(engine::ArtCanvas::scaleFor(engine.app().screenWidth));
#endif
    // Each part of the game adds its resources and scenes here, one call each.
    registerAppFrame(engine);
    registerPlay(engine);
    registerResult(engine);
}

}  // namespace volley

#include "assets/GameAssets.h"

#include "assets/scenes/AppScenes.h"
#include "assets/scenes/PlayScene.h"
#include "assets/scenes/ResultScene.h"
#include "platform/core/Engine.h"
#include "play/ReplayRecorder.h"
#include "play_ui/Watching.h"
#ifndef VOLLEY_NO_CAIRO
#include "platform/art/ArtCanvas.h"
#include "platform/render/RenderSystem.h"
#endif

namespace volley {

void registerGame(engine::Engine& engine) {
#ifndef VOLLEY_NO_CAIRO
    // The art is drawn at the size this screen shows it, chosen once from the frame at
    // start: the sprites are shared by everything that shows them, so a resized window
    // keeps them (a larger one stretches them a little). Art that nobody will see (a
    // headless run that takes no pictures) is drawn with far fewer pixels: the sprites'
    // sizes, and so the layout and the game, are the same at any scale.
    auto* render = engine.subsystem<engine::RenderSystem>();
    const bool seen = !render || render->renderer().showsPixels();
    engine::ArtCanvas::setDefaultScale(seen ? engine::ArtCanvas::scaleFor(engine.app().screenWidth)
                                            : engine::ArtCanvas::kUnseenScale);
#endif
    // Every game keeps its replay.
    if (!engine.subsystem<ReplayRecorder>()) engine.addSubsystem<ReplayRecorder>();
    if (!engine.subsystem<Watching>()) engine.addSubsystem<Watching>();
    // Each part of the game adds its resources and scenes here, one call each.
    registerAppFrame(engine);
    registerPlay(engine);
    registerResult(engine);
}

}  // namespace volley

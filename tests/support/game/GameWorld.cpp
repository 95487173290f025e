/*
 * Builds a headless engine that can be pressed like a screen. The constructor installs the
 * renderer and then the services; the pointer helpers push events that take effect as frames run.
 * A tap goes from an object's name to its screen rectangle, and from there to a full press.
 */
#include "support/game/GameWorld.h"

#include "app/Services.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/render/RenderSystem.h"
#include "tools/autoplay/BotInput.h"
#include "tools/driver/Inspect.h"

namespace testing_support {

using engine::PointerEvent;
using engine::Vec2;

GameWorld::GameWorld() {
    auto& app = engine().app();
    engine().addSubsystem<engine::RenderSystem>(
        std::make_unique<engine::HeadlessRenderer>(app.screenWidth, app.screenHeight));
    volley::addEngineServices(engine(), {false, "complete"});
}

void GameWorld::down(Vec2 px) { volley::bot::push(engine(), PointerEvent::Kind::Down, px); }
void GameWorld::move(Vec2 px) { volley::bot::push(engine(), PointerEvent::Kind::Move, px); }
void GameWorld::up(Vec2 px) { volley::bot::push(engine(), PointerEvent::Kind::Up, px); }

// Presses the middle of the rectangle: {100, 200, 40, 20} gives (120, 210). When the object or its
// rectangle is not found, no event is pushed and no frame runs.
bool GameWorld::tap(const std::string& name) {
    engine::SceneObject* o = engine().findObject(name);
    engine::Rect r;
    if (!o || !volley::inspectScreenRect(*o, r)) return false;
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    down(c);
    frames(1);
    up(c);
    frames(1);
    return true;
}

engine::HeadlessMixer& GameWorld::mixer() {
    return *engine().subsystem<engine::AudioSystem>()->mixerAs<engine::HeadlessMixer>();
}

std::vector<std::string> GameWorld::soundsPlayed() {
    std::vector<std::string> names;
    for (const auto& p : mixer().plays()) names.emplace_back(p.clip);
    // Emptied after the copy, so a sound is reported by one call only.
    mixer().clearPlays();
    return names;
}

}  // namespace testing_support

#pragma once
// A headless engine with every service the game uses (renderer that draws nothing,
// recording mixer, UI input, physics, scripted ads) and helpers to press on the
// screen, for tests of game components and scenes.
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessMixer.h"
#include "support/TestWorld.h"

namespace testing_support {

class GameWorld : public TestWorld {
protected:
    GameWorld();

    // Pointer events in picture pixels (origin top left), delivered on the next frame.
    void down(engine::Vec2 px);
    void move(engine::Vec2 px);
    void up(engine::Vec2 px);
    // Down and up at the centre of the named active object, with a frame between.
    bool tap(const std::string& name);
    engine::HeadlessMixer& mixer();
    // Clip names played since the last call.
    std::vector<std::string> soundsPlayed();
};

}  // namespace testing_support

/*
 * Steps the engine at a constant 1/60 s until a quit request, the game-time limit or afterFrame
 * ends the loop; every such exit then notifies the engine.
 */
#include "platform/backend/headless/HeadlessLoop.h"

#include "platform/core/Engine.h"

namespace engine {

long runHeadless(Engine& engine, const HeadlessOptions& options) {
    constexpr float kFrame = 1.0f / 60.0f;
    long frames = 0;
    while (!engine.app().quitRequested) {
        // Checked before the frame, so a limit of 0 runs none.
        if (options.quitAfterGameSeconds >= 0 && engine.timeState().time >= options.quitAfterGameSeconds) break;
        engine.frame(kFrame);
        ++frames;
        if (options.afterFrame && !options.afterFrame()) break;
    }
    requestQuit(engine.app());
    engine.notifyQuit();
    return frames;
}

}  // namespace engine

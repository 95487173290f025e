#pragma once
// The result scene "4_Result", built in code, and its art.
#include <vector>

#include "assets/scenes/AppScenes.h"

namespace engine {
class Engine;
}

namespace volley {

void registerResult(engine::Engine& engine);

// The result screens `--shots` renders: counting up, and finished with a new best
// and a level-up.
void addResultShots(std::vector<ShotScreen>& screens);

}  // namespace volley

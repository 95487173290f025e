#pragma once
// The game's sounds, synthesized once at start and registered as "Sounds/<name>".
namespace engine {
class Engine;
}

namespace volley {

void registerGameSounds(engine::Engine& engine);

}  // namespace volley

#pragma once
// Everything the game is made of, registered with the engine at start: the art
// drawn by code, the sounds, the prefabs and the scene builders.
namespace engine {
class Engine;
}

namespace volley {

// Once, after the engine's services exist and before the first scene loads.
void registerGame(engine::Engine& engine);

}  // namespace volley

#pragma once
// Art of the result screen drawn by code: the score card, the new-best ribbon, the
// reward badges, the level badge and experience bar, the round button and icons.
namespace engine {
class Engine;
}

namespace volley {

void registerResultArt(engine::Engine& engine);

}  // namespace volley

#pragma once
// The game's sounds, synthesized once at start and registered as "Sounds/<name>";
// the play music tracks when first asked for.
#include <string_view>

namespace engine {
class Engine;
}

namespace volley {

void registerGameSounds(engine::Engine& engine);

// Starts making a play music track on a worker, so that it is ready when asked for;
// other names are left alone.
void prepareMusic(std::string_view name);
// How many music tracks this process has made so far.
int musicTracksMade();
// At exit: the workers stop now, abandoning whatever clip they are still making.
void stopSoundWorkers();

}  // namespace volley

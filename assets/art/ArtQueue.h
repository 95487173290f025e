#pragma once
// Art the first screen does not need waits here, so the splash shows without waiting
// for it: it is drawn a set a frame once the splash is up, or all at once when a
// sprite of it is asked for first.
namespace engine {
class Engine;
}

namespace volley {

using ArtSet = void (*)(engine::Engine&);

void deferArt(engine::Engine& engine, ArtSet draw);
// Draws whatever still waits (tests and tools that look at the library directly).
void drawPendingArt(engine::Engine& engine);

}  // namespace volley

#pragma once
// What the page check (tools/web/page_check.js) reads from the game running in the
// page, through the exported `volley_probe`: the scene, the frames run and drawn so
// far, the player's stored values, what the ranking server was sent, the play state,
// the home's first drawn frame, named objects' places in picture pixels and, once
// `volley_count_frames` was called, the frames' own cost. It only reads, and never the
// ranking secret.
namespace engine {
class Engine;
}

namespace volley {

// Ties the probe to the running engine.
void attachPageProbe(engine::Engine& engine);
// After every frame: notes (and logs) when the home was first drawn.
void pageProbeAfterFrame();

}  // namespace volley

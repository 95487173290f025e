#pragma once
// Art of the all-clear and lucky shows, drawn by code: pieces painted with Cairo at
// start (rays, glows, sparkles, the letters one by one, ribbons, the clover, the
// lucky picture) and put together every frame by the skeletons' draw callbacks over
// the animation's normalised time. The first all-clear of a streak is cool cyan,
// the "x2" skin hot gold, like the combo pictures warming with the level.
#include "platform/render/ParticleSystem.h"

namespace engine {
class Engine;
struct Color;
struct SkeletonState;
struct UiDrawContext;
}  // namespace engine

namespace volley {

namespace effectart {
// Lengths of the two skeletons' "animation": each show's time on screen.
constexpr float kAllClearSeconds = 1.8f;
constexpr float kLuckySeconds = 1.5f;
constexpr const char* kLuckyPicture = "fx_lucky_picture";

// Draw callbacks for UiSkeletonAnimation; both draw nothing in the setup pose.
void drawAllClear(const engine::UiDrawContext& ctx, engine::Color color, const engine::SkeletonState& state);
void drawLucky(const engine::UiDrawContext& ctx, engine::Color color, const engine::SkeletonState& state);
// The lucky bonus's burst of sparks (world units).
engine::ParticleSystem::Settings shotBurst();
}  // namespace effectart

void registerEffectArt(engine::Engine& engine);

}  // namespace volley

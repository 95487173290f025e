/*
 * Reads the game and real clocks out of the running engine's TimeState, looked up afresh on each
 * call, and writes back just the time scale and the target frame rate.
 */
#include "platform/core/Time.h"

#include "platform/core/Engine.h"

namespace engine {
namespace {
TimeState& t() { return Engine::current().timeState(); }
}  // namespace

// With the default step this gives 0.02 inside a fixed step, whatever the frame took.
float Time::deltaTime() { return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime; }
float Time::unscaledDeltaTime() { return t().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(t().time); }
double Time::timeAsDouble() { return t().time; }
float Time::unscaledTime() { return static_cast<float>(t().unscaledTime); }
double Time::unscaledTimeAsDouble() { return t().unscaledTime; }
float Time::timeScale() { return t().timeScale; }
// A negative scale is stored as 0, so -0.5 becomes 0.
void Time::setTimeScale(float scale) { t().timeScale = scale < 0 ? 0 : scale; }
float Time::fixedDeltaTime() { return t().fixedDeltaTime; }
int64_t Time::frameCount() { return t().frameCount; }
int Time::targetFrameRate() { return t().targetFrameRate; }
void Time::setTargetFrameRate(int fps) { t().targetFrameRate = fps; }

}  // namespace engine

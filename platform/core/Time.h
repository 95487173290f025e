#pragma once
// Game and real clocks. The engine advances them once a frame; game code reads them
// through the static accessors, which look at the running engine.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;            // scaled game time
    double unscaledTime = 0;    // real time since start, as the frames saw it
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    // The most real time and the most game time a frame runs: a long stall never
    // turns into a burst of fixed steps, whatever the time scale.
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    // How far game time has run past the last fixed step, in steps (0 to 1): where
    // drawing stands between the last two physics states.
    float fixedStepFraction = 0;
};

class Time {
public:
    // Inside a fixed step deltaTime is the fixed step, as physics code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static int64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace engine

#pragma once
// When the game next needs a frame, as far as anything in it knows. The loops that run
// frames on real time (the window, the page) sleep until then, or until input comes.
// The engine clears it as a frame starts and adds its own clocks (tweens, sequences,
// delayed destruction, a scene loading) once the frame is over, when a loop asks for
// it (Engine::demand); whatever moves on its own (bodies, particles, skeletons, a
// picture that changed) asks during the frame.
#include <algorithm>
#include <limits>

namespace engine {

class FrameDemand {
public:
    static constexpr double kNever = std::numeric_limits<double>::infinity();
    // The longest a loop sleeps without input or a frame asked for: a component that
    // polls a clock, or an answer a worker posted to the main thread, waits at most this.
    static constexpr double kLongestSleep = 0.2;

    void clear() { seconds_ = kNever; }
    // Something moves: the next display refresh.
    void nextFrame() { seconds_ = 0; }
    // A clock runs out this many seconds of real time from now.
    void within(double seconds) { seconds_ = std::min(seconds_, std::max(seconds, 0.0)); }
    // Seconds of game time at this time scale; a stopped clock never runs out.
    void withinGameTime(double seconds, float timeScale) {
        if (timeScale > 0) within(seconds / timeScale);
    }
    // Real seconds until the next frame is needed: 0 at once, kNever for input only.
    double seconds() const { return seconds_; }
    // How long the loop may leave the engine alone now.
    double sleep() const { return std::min(seconds_, kLongestSleep); }
    // A frame's real delta: a stall (a dragged window) never turns into a leap, but a
    // sleep the engine asked for is time that really passed.
    static double frameDelta(double elapsed, double maxDelta, double slept) {
        return std::clamp(elapsed, 0.0, maxDelta + slept);
    }

private:
    double seconds_ = 0;
};

}  // namespace engine

#pragma once
// Generic tweens of up to four floats, keyed by an opaque target pointer for exact kills.
// The typed shortcuts (move a transform, fade an image, ...) are built on top of TweenManager::to.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"

#include "platform/base/FrameDemand.h"

namespace engine {

class SceneObject;  // opaque here: the owner whose destruction kills its tweens

enum class LoopType {
    Restart,      // every cycle runs start -> end
    Yoyo,         // odd cycles play backwards, end -> start
    Incremental,  // every cycle continues from where the previous one ended
};

class TweenManager;

// A value-type handle. Stale handles (tween finished or killed, slot reused) are harmless
// no-ops; a handle must not outlive its manager. Configure right after creation: the setters
// take effect from the next update, and setDelay/setRelative only matter before the tween starts.
// A new tween is linear, one cycle, no delay, on scaled time.
class Tween {
public:
    Tween() = default;

    bool isActive() const;  // still registered (playing or waiting for its delay)
    Tween& setEase(Ease e, float overshoot = 1.70158f, float period = 0);
    Tween& setDelay(float seconds);
    // loops = number of cycles in total; -1 (any negative) = endless, 0 acts as 1.
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& setUpdate(bool unscaledTime);       // true: advances on unscaled time, so it runs while paused
    Tween& setRelative(bool relative = true);  // end value is an offset from the start value read at start
    // Moves in steps of this much play time where the manager uses steps: a slow
    // decoration then needs a frame (and a drawing) only as often as a step. Steps fall
    // on the manager's clock (every multiple of the step), so stepped tweens of one step
    // (or of multiples of it) share their frames however far apart they started.
    Tween& setStep(float seconds);
    Tween& onComplete(std::function<void()> fn);
    Tween& onUpdate(std::function<void()> fn);  // after every value write
    void kill(bool complete = false);           // complete: write the final value, then run onComplete
    float elapsed() const;   // time played in the current cycle; 0 while waiting for the delay
    float duration() const;  // of one cycle
    int completedLoops() const;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, uint32_t index, uint32_t generation)
        : manager_(manager), index_(index), generation_(generation) {}

    TweenManager* manager_ = nullptr;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

// Tweens live in a slab of fixed-size chunks that never move, so a callback may create tweens
// (even growing the slab) or kill any tween, including the one calling it, while update() runs.
// Killed slots are recycled only once no callback is on the stack.
class TweenManager {
public:
    explicit TweenManager(int initialCapacity = 256);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // getter reads the current value when the tween starts (after its delay); setter writes every
    // update. target is what kill(target) matches (a Transform*, an Image*, any pointer); owner may be
    // null. components is 1..4. Keep captures to a couple of pointers: std::function stores those
    // without allocating.
    Tween to(const void* target, SceneObject* owner, int components,
             std::function<void(float* out)> getter, std::function<void(const float* v)> setter,
             std::array<float, 4> endValue, float duration);
    Tween toFloat(const void* target, SceneObject* owner, std::function<float()> getter,
                  std::function<void(float)> setter, float end, float duration);
    // Writes (int)round(value), interpolating in double so large scores stay exact.
    Tween toInt(const void* target, SceneObject* owner, std::function<int()> getter,
                std::function<void(int)> setter, int end, float duration);

    int kill(const void* target, bool complete = false);  // every tween of that target; returns how many
    int killOwner(const SceneObject* owner);              // never completes: the owner is being destroyed
    void killAll(bool complete = false);

    int playingCount() const;  // active tweens, including those waiting for their delay
    bool isTweening(const void* target) const;
    int capacity() const;
    void reserve(int count);

    // Called once a frame. scaledDelta is 0 while the game is paused.
    void update(float scaledDelta, float unscaledDelta);
    // When the playing tweens next change their values: the next frame for most, a
    // delay's or a step's end, never for scaled ones while the time scale is 0.
    void demandNext(FrameDemand& demand, float timeScale) const;
    // Only loops that sleep between frames (the window, the page) gain by steps; runs
    // that draw on request (headless, pictures) keep every tween smooth.
    void useSteps(bool on) { useSteps_ = on; }

private:
    friend class Tween;
    struct Slot;

    Slot* resolve(uint32_t index, uint32_t generation) const;
    Slot& slot(uint32_t index) const;
    Slot& create(const void* target, SceneObject* owner, int components, float duration);
    Tween handle(const Slot& s);
    void grow();
    void advance(Slot& s, float delta);
    void readStart(Slot& s);
    void write(Slot& s, const double* values);
    void valueAt(const Slot& s, float cycleTime, int64_t cycle, double* out) const;
    void finalValue(const Slot& s, double* out) const;
    void retire(Slot& s);
    void completeNow(Slot& s);
    template <class Match>
    int killWhere(Match match, bool complete);
    void flush();

    // What a kill matches, a slot's worth each, side by side: kills look for a target or
    // an owner (every destroyed object) without touching the slots themselves.
    struct Key {
        const void* target = nullptr;
        const SceneObject* owner = nullptr;
        bool active = false;
    };

    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::vector<Key> keys_;          // by slot index; sized with the slab
    std::vector<uint32_t> free_;     // reserved to capacity: recycling never allocates
    std::vector<uint32_t> retired_;  // dead slots whose callbacks may still be on the stack
    uint32_t used_ = 0;              // one past the highest slot index ever handed out
    uint32_t frame_ = 0;
    double scaledClock_ = 0;  // the time the manager has run, for the lines steps fall on
    double unscaledClock_ = 0;
    int active_ = 0;
    int busy_ = 0;  // > 0 while user callbacks may be running
    bool updating_ = false;
    bool useSteps_ = false;
};

}  // namespace engine

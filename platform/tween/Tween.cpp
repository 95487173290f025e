/*
 * Animates values held elsewhere by reading them through a getter and writing them back through a
 * setter. A tween is created into a slot, and the caller's handle finds it again by index and
 * generation. Once per frame update() passes active slots to advance(), which waits out the delay,
 * reads the start value, works out the cycle and time, and has valueAt() and write() deliver the
 * result. Ending takes two stages: retire() makes handles stale at once, while flush() empties the
 * slot and frees it later, when busy_ shows that no user callback can still be running from it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <variant>

#include "platform/base/Log.h"

namespace engine {
namespace {
constexpr uint32_t kChunkSize = 64;

// Both functions are handed an array of four floats, zeroed beforehand, even when the tween uses
// fewer components.
struct VecAccess {
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
};
struct FloatAccess {
    std::function<float()> get;
    std::function<void(float)> set;
};
// Kept apart from FloatAccess so the caller's std::function is stored as is: wrapping it in
// another lambda would outgrow std::function's inline buffer and allocate per tween.
struct IntAccess {
    std::function<int()> get;
    std::function<void(int)> set;
};

// A frame that wakes this close before a step's line (a loop's timer is a little early,
// a clock's sum a little short) counts as on it: otherwise the step waits for the
// next frame, and that frame is one more.
constexpr double kStepSlack = 0.002;

// The last line of a step's grid the clock has reached.
double stepLine(double clock, double step) { return std::floor((clock + kStepSlack) / step); }
}  // namespace

// One tween's whole state. It goes from Free to Active in create(), to Dead in retire() and back
// to Free in flush(), and it keeps its address throughout.
struct TweenManager::Slot {
    enum class State : uint8_t { Free, Active, Dead };

    std::variant<std::monostate, VecAccess, FloatAccess, IntAccess> access;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    // Doubles, because an int target above 2^24, such as 16777217, would already be rounded in a
    // float.
    std::array<double, 4> start{};
    std::array<double, 4> end{};  // an offset from start until a relative tween starts
    int64_t cycle = 0;
    float duration = 0;
    float delay = 0;
    // May end up past delay; the surplus is played as part of the first cycle.
    float delayElapsed = 0;
    float elapsed = 0;
    float overshoot = 1.70158f;
    float period = 0;
    float step = 0;
    double stepShown = -1;  // the step line of its clock last written; -1 before the first
    int loops = 1;
    int components = 1;
    uint32_t index = 0;
    // Raised by retire() and carried over into the slot's next use, so handles to earlier tweens
    // never match again.
    uint32_t generation = 1;
    // The value of frame_ at creation; update() uses it to recognise tweens made by callbacks of
    // the frame in progress.
    uint32_t bornFrame = 0;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    State state = State::Free;
    bool started = false;
    bool relative = false;
    bool unscaled = false;
    // Set on a slot already retired, between the two passes of killWhere(), while its final write
    // and callbacks are still owed.
    bool completePending = false;
};

// ---- Tween handle ----

bool Tween::isActive() const { return manager_ && manager_->resolve(index_, generation_); }

Tween& Tween::setEase(Ease e, float overshoot, float period) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) {
        s->ease = e;
        s->overshoot = overshoot;
        s->period = period;
    }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) s->delay = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) {
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::setUpdate(bool unscaledTime) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) s->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::setRelative(bool relative) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) {
        // After the start, end already holds an absolute value and the flag is not read again, so
        // a late change is dropped.
        if (!s->started) s->relative = relative;
    }
    return *this;
}

Tween& Tween::setStep(float seconds) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) s->step = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::onComplete(std::function<void()> fn) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) s->onComplete = std::move(fn);
    return *this;
}

Tween& Tween::onUpdate(std::function<void()> fn) {
    if (auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr) s->onUpdate = std::move(fn);
    return *this;
}

void Tween::kill(bool complete) {
    if (!manager_ || !manager_->resolve(index_, generation_)) return;
    const uint32_t index = index_;
    // Goes through killWhere() so completion and recycling follow the same path as the other
    // kills. The index alone is enough to match, since resolve() has just confirmed the
    // generation.
    manager_->killWhere([index](uint32_t i, const TweenManager::Key&) { return i == index; }, complete);
}

float Tween::elapsed() const {
    auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr;
    return s && s->started ? s->elapsed : 0.0f;
}

float Tween::duration() const {
    auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr;
    return s ? s->duration : 0.0f;
}

int Tween::completedLoops() const {
    auto* s = manager_ ? manager_->resolve(index_, generation_) : nullptr;
    // The cycle stays at loops - 1 during the last write, so a three-loop tween reports 2 there,
    // and 0 once it is retired.
    return s ? static_cast<int>(std::min<int64_t>(s->cycle, INT_MAX)) : 0;
}

// ---- TweenManager ----

TweenManager::TweenManager(int initialCapacity) { reserve(std::max(initialCapacity, 1)); }

// Defined here because Slot is complete here; unique_ptr<Slot[]> has to see the full type to
// delete it.
TweenManager::~TweenManager() = default;

// Splits a flat index into chunk and entry: 130 is entry 2 of chunk 2.
TweenManager::Slot& TweenManager::slot(uint32_t index) const { return chunks_[index / kChunkSize][index % kChunkSize]; }

// Turns a handle's pair into a slot, or null. A Dead slot fails as well, so a tween is out of
// reach from the moment it is retired, before flush() has recycled it.
TweenManager::Slot* TweenManager::resolve(uint32_t index, uint32_t generation) const {
    if (index >= used_) return nullptr;
    Slot& s = slot(index);
    return (s.state == Slot::State::Active && s.generation == generation) ? &s : nullptr;
}

int TweenManager::capacity() const { return static_cast<int>(chunks_.size() * kChunkSize); }

// Capacity grows by whole chunks, so reserve(100) on an empty manager gives 128.
void TweenManager::reserve(int count) {
    while (capacity() < count) grow();
}

// Adds one chunk. The vector of chunk pointers may reallocate, but the slots stay where they are,
// so a Slot& held across a callback that creates tweens remains valid.
void TweenManager::grow() {
    const auto base = static_cast<uint32_t>(chunks_.size() * kChunkSize);
    chunks_.push_back(std::make_unique<Slot[]>(kChunkSize));
    const size_t total = chunks_.size() * kChunkSize;
    free_.reserve(total);
    retired_.reserve(total);
    // Unlike slots, keys can move here, so loops that run callbacks index keys_ afresh instead of
    // keeping a reference.
    keys_.resize(total);
    // Pushed high to low so the lowest index is handed out first and update() scans a short prefix.
    for (uint32_t i = kChunkSize; i-- > 0;) {
        chunks_.back()[i].index = base + i;
        free_.push_back(base + i);
    }
}

// Takes a free slot and resets it for a new tween. The access and callbacks are already empty,
// either new or cleared by flush(), and the generation is deliberately left alone: resetting it
// could bring an old handle back to life.
TweenManager::Slot& TweenManager::create(const void* target, SceneObject* owner, int components, float duration) {
    if (free_.empty()) grow();
    const uint32_t index = free_.back();
    free_.pop_back();
    Slot& s = slot(index);
    s.start = {};
    s.end = {};
    s.cycle = 0;
    s.duration = duration > 0 ? duration : 0;  // also turns NaN into 0
    s.delay = 0;
    s.delayElapsed = 0;
    s.elapsed = 0;
    s.overshoot = 1.70158f;
    s.period = 0;
    s.step = 0;
    s.stepShown = -1;
    s.loops = 1;
    s.components = components;
    // If update() is running as frame 8, a tween made in a callback gets 8 and is skipped for the
    // rest of that pass. One made after the pass also gets 8, but the next update is frame 9 and
    // advances it.
    s.bornFrame = frame_;
    s.ease = Ease::Linear;
    s.loopType = LoopType::Restart;
    s.state = Slot::State::Active;
    s.started = false;
    s.relative = false;
    s.unscaled = false;
    s.completePending = false;
    keys_[index] = {target, owner, true};
    // A high-water mark that does not fall when slots are freed; it bounds the scans over slots
    // and keys.
    used_ = std::max(used_, index + 1);
    ++active_;
    return s;
}

Tween TweenManager::handle(const Slot& s) { return Tween(this, s.index, s.generation); }

Tween TweenManager::to(const void* target, SceneObject* owner, int components,
                       std::function<void(float* out)> getter, std::function<void(const float* v)> setter,
                       std::array<float, 4> endValue, float duration) {
    if (components < 1 || components > 4 || !getter || !setter) {
        Log::error("TweenManager::to needs 1..4 components, a getter and a setter");
        // An empty handle has no manager, so chained setters on it do nothing.
        return {};
    }
    Slot& s = create(target, owner, components, duration);
    for (int i = 0; i < components; ++i) s.end[i] = endValue[i];
    s.access.emplace<VecAccess>(VecAccess{std::move(getter), std::move(setter)});
    return handle(s);
}

Tween TweenManager::toFloat(const void* target, SceneObject* owner, std::function<float()> getter,
                            std::function<void(float)> setter, float end, float duration) {
    if (!getter || !setter) {
        Log::error("TweenManager::toFloat needs a getter and a setter");
        return {};
    }
    Slot& s = create(target, owner, 1, duration);
    s.end[0] = end;
    s.access.emplace<FloatAccess>(FloatAccess{std::move(getter), std::move(setter)});
    return handle(s);
}

Tween TweenManager::toInt(const void* target, SceneObject* owner, std::function<int()> getter,
                          std::function<void(int)> setter, int end, float duration) {
    if (!getter || !setter) {
        Log::error("TweenManager::toInt needs a getter and a setter");
        return {};
    }
    Slot& s = create(target, owner, 1, duration);
    s.end[0] = end;
    s.access.emplace<IntAccess>(IntAccess{std::move(getter), std::move(setter)});
    return handle(s);
}

// Must run once per tween: for a relative tween it turns the offset in end into an absolute value,
// and a second run would add the start again. A start of 10 with an offset of 5 gives an end of
// 15. The getter is user code and may kill this tween.
void TweenManager::readStart(Slot& s) {
    if (auto* v = std::get_if<VecAccess>(&s.access)) {
        float current[4] = {0, 0, 0, 0};
        v->get(current);
        for (int i = 0; i < s.components; ++i) s.start[i] = current[i];
    } else if (auto* f = std::get_if<FloatAccess>(&s.access)) {
        s.start[0] = f->get();
    } else if (auto* n = std::get_if<IntAccess>(&s.access)) {
        s.start[0] = n->get();
    }
    if (s.relative) {
        for (int i = 0; i < s.components; ++i) s.end[i] += s.start[i];
    }
    s.started = true;
}

void TweenManager::write(Slot& s, const double* values) {
    if (auto* v = std::get_if<VecAccess>(&s.access)) {
        float out[4] = {0, 0, 0, 0};
        for (int i = 0; i < s.components; ++i) out[i] = static_cast<float>(values[i]);
        v->set(out);
    } else if (auto* f = std::get_if<FloatAccess>(&s.access)) {
        f->set(static_cast<float>(values[0]));
    } else if (auto* n = std::get_if<IntAccess>(&s.access)) {
        // Rounds halves away from zero, so 2.5 becomes 3. The clamp matters when an overshooting
        // ease passes the int range, where the cast would be undefined.
        const double r = std::clamp(std::round(values[0]), double(INT_MIN), double(INT_MAX));
        n->set(static_cast<int>(r));
    }
}

// Computes the value at a time within a given cycle without changing the slot. For an Incremental
// tween from 10 to 14, halfway through cycle 2 on a linear ease, that is 10 + 4 * (2 + 0.5) = 20.
void TweenManager::valueAt(const Slot& s, float cycleTime, int64_t cycle, double* out) const {
    // Yoyo plays odd cycles backwards in time, so an out-ease comes back as an in-ease.
    const bool backward = s.loopType == LoopType::Yoyo && cycle % 2 != 0;
    float f;
    // The end of a cycle bypasses the ease, so it lands exactly on a boundary value: the end when
    // playing forwards, the start when a Yoyo cycle plays backwards.
    if (cycleTime >= s.duration) {
        f = backward ? 0.0f : 1.0f;
    } else {
        f = evaluate(s.ease, backward ? s.duration - cycleTime : cycleTime, s.duration, s.overshoot, s.period);
    }
    const double shift = s.loopType == LoopType::Incremental ? static_cast<double>(cycle) : 0.0;
    // Entries of out past the component count stay unset; write() does not read them.
    for (int i = 0; i < s.components; ++i) {
        const double diff = s.end[i] - s.start[i];
        // At f == 1 take the end itself: start + diff * 1 can miss it by a rounding step.
        out[i] = f == 1.0f ? s.end[i] + diff * shift : s.start[i] + diff * (shift + f);
    }
}

void TweenManager::finalValue(const Slot& s, double* out) const {
    // With two Yoyo loops the last cycle is 1, an odd one, so the final value is the start. An
    // endless tween has no last cycle and finishes the one it is in.
    valueAt(s, s.duration, s.loops > 0 ? s.loops - 1 : s.cycle, out);
}

// Ends a tween for handles, kills and update() at once, but leaves its functions in place because
// one of them may be the caller. The slot must be Active on entry; retiring it twice would upset
// active_ and list the slot twice.
void TweenManager::retire(Slot& s) {
    s.state = Slot::State::Dead;
    keys_[s.index].active = false;
    ++s.generation;
    --active_;
    retired_.push_back(s.index);
}

// Moves one tween on by delta seconds and may end it. The getter, the setter and onUpdate can each
// kill it, so alive() is asked after each of them before anything more is done.
void TweenManager::advance(Slot& s, float delta) {
    const uint32_t generation = s.generation;
    // Any callback may kill this tween; stop touching the target the moment it does.
    auto alive = [&s, generation] { return s.state == Slot::State::Active && s.generation == generation; };

    if (!s.started) {
        s.delayElapsed += delta;
        if (s.delayElapsed < s.delay) return;
        // With a delay of 0.5, 0.4 already waited and a frame of 0.2, the remaining 0.1 is played
        // in this same frame.
        delta = s.delayElapsed - s.delay;
        readStart(s);
        if (!alive()) return;
    }

    bool done = false;
    // Without a duration the tween finishes on its first advance, whatever its loop count, and the
    // division below is never reached.
    if (!(s.duration > 0)) {
        done = true;
    } else {
        s.elapsed += delta;
        if (s.elapsed >= s.duration) {
            // A long frame may span several cycles; the remainder carries into the cycle it lands in.
            const double cycles = std::min(std::floor(double(s.elapsed) / s.duration), 1e12);
            // With three loops, cycle 1 and two cycles gone by, 1 + 2 reaches 3 and the tween is
            // done.
            if (s.loops > 0 && double(s.cycle) + cycles >= s.loops) {
                done = true;
            } else {
                // With a duration of 1, an elapsed time of 2.5 moves on two cycles and leaves 0.5.
                // The cap of 1e12 above keeps this cast in range when the duration is tiny.
                s.cycle += static_cast<int64_t>(cycles);
                s.elapsed = std::fmod(s.elapsed, s.duration);
            }
        }
    }

    double values[4];
    if (done) {
        if (s.loops > 0) s.cycle = s.loops - 1;
        s.elapsed = s.duration;
        // Finishing ignores steps, so the final value is written in the frame that reaches it.
        finalValue(s, values);
    } else if (useSteps_ && s.step > 0) {
        // Steps fall on the lines of the manager's clock, not the tween's own: stepped
        // tweens started apart still change in the same frames.
        const double clock = s.unscaled ? unscaledClock_ : scaledClock_;
        const double line = stepLine(clock, s.step);
        // The same line was shown before, so neither the setter nor onUpdate runs this frame.
        if (line == s.stepShown) return;
        s.stepShown = line;
        // The tween's own time at the moment of the line. With a step of 0.25 and a clock of 1.35
        // the line is at 1.25, so an elapsed time of 0.30 is shown as 0.20. A negative result
        // means the line came before this cycle began: the previous cycle is shown, or the start
        // value if there was none.
        const double shown = s.elapsed - (clock - line * s.step);
        if (shown >= 0)
            valueAt(s, static_cast<float>(std::min<double>(shown, s.duration)), s.cycle, values);
        else if (s.cycle > 0)
            valueAt(s, static_cast<float>(shown + s.duration), s.cycle - 1, values);
        else
            valueAt(s, 0, 0, values);
    } else {
        valueAt(s, s.elapsed, s.cycle, values);
    }
    write(s, values);
    // Going on after a kill from the setter would retire the slot a second time.
    if (!alive()) return;
    if (s.onUpdate) {
        s.onUpdate();
        if (!alive()) return;
    }
    if (done) {
        // Retired first: inside onComplete the handle is already inactive and killing it is a no-op.
        retire(s);
        if (s.onComplete) s.onComplete();
    }
}

// Finishes a tween that killWhere() has already retired, so no alive() check is needed. One killed
// during its delay has no start yet and reads it here, which also settles a relative end.
void TweenManager::completeNow(Slot& s) {
    if (!s.started) readStart(s);
    double values[4];
    finalValue(s, values);
    write(s, values);
    if (s.onUpdate) s.onUpdate();
    if (s.onComplete) s.onComplete();
}

template <class Match>
int TweenManager::killWhere(Match match, bool complete) {
    // Held up over both passes so a kill made from a callback cannot recycle slots this call still
    // has to complete.
    ++busy_;
    int count = 0;
    for (uint32_t i = 0; i < used_; ++i) {
        if (!keys_[i].active || !match(i, keys_[i])) continue;
        Slot& s = slot(i);
        retire(s);
        s.completePending = complete;
        ++count;
    }
    // Everything matched is retired before any callback runs, so a tween that an onComplete
    // starts on the same target survives this kill instead of being chained through.
    if (complete && count > 0) {
        for (uint32_t i = 0; i < used_; ++i) {
            Slot& s = slot(i);
            if (!s.completePending) continue;
            // Cleared before the callbacks run: a completing kill made inside one scans for
            // pending slots too and would complete this tween twice.
            s.completePending = false;
            completeNow(s);
        }
    }
    --busy_;
    // Does nothing when this kill came from inside another callback; the outermost call recycles
    // the slots.
    flush();
    return count;
}

int TweenManager::kill(const void* target, bool complete) {
    if (!target) return 0;
    return killWhere([target](uint32_t, const Key& k) { return k.target == target; }, complete);
}

int TweenManager::killOwner(const SceneObject* owner) {
    // Tweens may have no owner, and a null argument would match all of those.
    if (!owner) return 0;
    return killWhere([owner](uint32_t, const Key& k) { return k.owner == owner; }, false);
}

void TweenManager::killAll(bool complete) {
    killWhere([](uint32_t, const Key&) { return true; }, complete);
}

int TweenManager::playingCount() const { return active_; }

bool TweenManager::isTweening(const void* target) const {
    if (!target) return false;
    for (uint32_t i = 0; i < used_; ++i)
        if (keys_[i].active && keys_[i].target == target) return true;
    return false;
}

// Runs one frame. A nested call is refused, as it would advance tweens a second time within the
// frame.
void TweenManager::update(float scaledDelta, float unscaledDelta) {
    if (updating_) {
        Log::warning("TweenManager::update called from inside a tween callback; ignored");
        return;
    }
    updating_ = true;
    ++busy_;
    ++frame_;
    // Written so that NaN fails the test as well; the clocks below therefore never run backwards.
    if (!(scaledDelta > 0)) scaledDelta = 0;
    if (!(unscaledDelta > 0)) unscaledDelta = 0;
    scaledClock_ += scaledDelta;
    unscaledClock_ += unscaledDelta;
    // Slots beyond this mark belong to tweens created during the pass. Those created in a reused
    // lower slot are caught by bornFrame.
    const uint32_t end = used_;
    for (uint32_t i = 0; i < end; ++i) {
        // The compact keys say which slots are active without touching the others.
        if (!keys_[i].active) continue;
        Slot& s = slot(i);
        // Tweens created by this frame's callbacks first advance next frame.
        if (s.state != Slot::State::Active || s.bornFrame == frame_) continue;
        advance(s, s.unscaled ? unscaledDelta : scaledDelta);
    }
    --busy_;
    updating_ = false;
    // Has to come after busy_ is lowered, since flush() returns early while it is above 0.
    flush();
}

// Reports the earliest moment a tween needs a frame, and stops looking once the demand is down to
// 0 seconds.
void TweenManager::demandNext(FrameDemand& demand, float timeScale) const {
    for (uint32_t i = 0; i < used_ && demand.seconds() > 0; ++i) {
        const Slot& s = slot(i);
        if (s.state != Slot::State::Active) continue;
        const float scale = s.unscaled ? 1.0f : timeScale;
        if (!s.started) {
            demand.withinGameTime(s.delay - s.delayElapsed, scale);
        } else if (useSteps_ && s.step > 0) {
            const double clock = s.unscaled ? unscaledClock_ : scaledClock_;
            // Asks for the next line less the slack. With a step of 0.25 and a clock of 1.35 that
            // is 1.5 - 0.002 - 1.35 = 0.148 seconds, and stepLine() already counts a clock of
            // 1.498 as on the line.
            demand.withinGameTime((stepLine(clock, s.step) + 1) * s.step - kStepSlack - clock, scale);
        } else {
            demand.withinGameTime(0, scale);
        }
    }
}

// Empties retired slots and returns them to the free list, provided no callback may be running.
void TweenManager::flush() {
    if (busy_ > 0) return;
    // Destroying a capture may itself kill or create tweens; the index loop picks up late arrivals.
    ++busy_;
    for (size_t i = 0; i < retired_.size(); ++i) {
        Slot& s = slot(retired_[i]);
        s.access = std::monostate{};
        s.onUpdate = nullptr;
        s.onComplete = nullptr;
        s.state = Slot::State::Free;
        // Freed only after its captures are destroyed, so a destructor that creates a tween cannot
        // be given this slot half emptied.
        free_.push_back(s.index);
    }
    retired_.clear();
    --busy_;
}

}  // namespace engine

/*
 * Runs a fixed set of tracks as timers over named animation lengths and hands the outcome to a
 * draw callback. playAnimation() starts a track, advance() moves the playing ones and reports each
 * end, and pose() sums them up. The world component feeds advance() with frame time, then adds the
 * object's transform and colour to the pose for drawing.
 */
#include "platform/render/SkeletonAnimation.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

void SkeletonPlayer::addAnimation(std::string name, float durationSeconds) {
    for (auto& a : animations_)
        if (a.name == name) {
            // Names stay unique. A track already playing keeps the length it copied when it
            // started.
            a.duration = durationSeconds;
            return;
        }
    animations_.push_back({std::move(name), durationSeconds});
}

// Rests on -1 meaning unknown, so an animation of length 0 still counts as known.
bool SkeletonPlayer::hasAnimation(std::string_view name) const { return animationDuration(name) >= 0; }

float SkeletonPlayer::animationDuration(std::string_view name) const {
    for (auto& a : animations_)
        if (a.name == name) return a.duration;
    return -1;
}

// Rewinds the tracks without stopping them: a playing one runs on from 0 at the next advance().
// The flag stays set until playAnimation() next succeeds.
void SkeletonPlayer::setSlotsToSetupPose() {
    setupPose_ = true;
    for (auto& t : tracks_) t.time = 0;
}

bool SkeletonPlayer::playAnimation(int track, std::string_view name, bool loop) {
    if (track < 0 || track >= SkeletonState::kTracks) {
        Log::error("SkeletonAnimation: no track " + std::to_string(track));
        return false;
    }
    float duration = animationDuration(name);
    if (duration < 0) {
        Log::error("SkeletonAnimation: unknown animation \"" + std::string(name) + "\" on " +
                   std::string(skeletonName()));
        return false;
    }
    SkeletonTrack& t = tracks_[static_cast<size_t>(track)];
    t.animation.assign(name);
    t.time = 0;
    t.duration = duration;
    t.loop = loop;
    t.playing = true;
    setupPose_ = false;
    return true;
}

void SkeletonPlayer::clearTrack(int track) {
    if (track < 0 || track >= SkeletonState::kTracks) return;
    // Drops the name as well, so pose() passes over this track. The completion callback is not
    // called.
    tracks_[static_cast<size_t>(track)] = {};
}

bool SkeletonPlayer::isPlaying() const {
    for (auto& t : tracks_)
        if (t.playing) return true;
    return false;
}

bool SkeletonPlayer::isPlaying(int track) const {
    return track >= 0 && track < SkeletonState::kTracks && tracks_[static_cast<size_t>(track)].playing;
}

void SkeletonPlayer::advance(float dt) {
    dt *= timeScale_;
    // A time scale of zero or less freezes every track, and nothing completes.
    if (dt <= 0) return;
    for (int i = 0; i < SkeletonState::kTracks; ++i) {
        SkeletonTrack& t = tracks_[static_cast<size_t>(i)];
        if (!t.playing) continue;
        t.time += dt;
        if (t.time < t.duration) continue;
        if (t.loop && t.duration > 0) {
            // Keeps the overshoot so loops do not drift: length 2, time 1.9 and a step of 0.3 give
            // 0.2. A step spanning several loops still reports one completion.
            t.time = std::fmod(t.time, t.duration);
        } else {
            // A looping animation of length 0 also ends here, since fmod by zero would give NaN.
            t.time = t.duration;
            t.playing = false;  // holds its last pose
        }
        // The callback may start another animation on this track: it sees the new one next frame.
        if (complete_) {
            // Copied because the callback may restart or clear this track, changing the string its
            // argument would point into.
            std::string name = t.animation;
            complete_(i, name);
        }
    }
}

// The result borrows skin_ and tracks_, so use it before the player changes or dies. The lowest
// track with a name wins, even a finished one: with tracks 0 and 1 empty, track 2 is reported.
SkeletonState SkeletonPlayer::pose() const {
    SkeletonState s;
    s.skin = skin_;
    s.setupPose = setupPose_;
    s.tracks = &tracks_;
    for (auto& t : tracks_)
        if (!t.animation.empty()) {
            s.animation = t.animation;
            s.normalizedTime = t.normalizedTime();
            break;
        }
    return s;
}

SkeletonState SkeletonAnimation::state() const {
    SkeletonState s = pose();
    const Transform& tr = transform();
    Vec3 sc = tr.lossyScale();
    s.position = tr.position().xy();
    s.rotation = tr.rotation();
    s.scale = {sc.x, sc.y};
    s.color = color_;
    return s;
}

std::string_view SkeletonAnimation::skeletonName() const { return object().name(); }

void SkeletonAnimation::update() {
    advance(Time::deltaTime());
    // Tested after advance(), so a one-shot that has just ended asks for nothing, while one
    // started by the callback does.
    if (isPlaying()) object().engine().demand().withinGameTime(0, Time::timeScale());
}

void SkeletonAnimation::drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) {
    if (!draw_) return;
    SkeletonState s = state();
    // Points at the caller's view, so a draw callback must not keep the state after it returns.
    s.view = &view;
    draw_(renderer, camera, s);
}

}  // namespace engine

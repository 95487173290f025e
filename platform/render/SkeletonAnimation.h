#pragma once
// Stand-in for a skeletal animation player: named skins, named animations of a
// known length on a few tracks, a completion callback, and the art drawn by a
// callback that gets the skin, the animation and its normalised time. Game code
// draws the all-clear and lucky effects procedurally this way. Time is game time.
// SkeletonPlayer is the track logic; SkeletonAnimation draws it in the world and
// UiSkeletonAnimation (platform/ui) inside a canvas.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/RenderSystem.h"

namespace engine {

struct SkeletonTrack {
    std::string animation;  // empty: nothing on this track
    float time = 0;         // seconds into the current loop
    float duration = 0;
    bool loop = false;
    bool playing = false;
    float normalizedTime() const { return duration > 0 ? clamp01(time / duration) : 1.0f; }
};

struct SkeletonState {
    static constexpr int kTracks = 4;
    std::string_view skin;
    // Track 0's animation (else the first track with one) and its normalised time.
    std::string_view animation;
    float normalizedTime = 0;
    bool setupPose = true;  // no animation has played since setSlotsToSetupPose()
    const std::array<SkeletonTrack, kTracks>* tracks = nullptr;
    // Where to draw (world skeletons only).
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
    Color color = Color::white();
    const WorldView* view = nullptr;
};

class SkeletonPlayer {
public:
    // Called with the track and the animation name when a one-shot ends, and at the
    // end of each loop of a looping one.
    using CompleteCallback = std::function<void(int track, std::string_view animation)>;

    virtual ~SkeletonPlayer() = default;

    // Animations must be known by name and length before they play.
    void addAnimation(std::string name, float durationSeconds);
    bool hasAnimation(std::string_view name) const;
    float animationDuration(std::string_view name) const;  // -1 when unknown

    void setSkin(std::string_view name) { skin_.assign(name); }
    const std::string& skin() const { return skin_; }
    void setSlotsToSetupPose();
    // False (and logs) for an unknown animation or track.
    bool playAnimation(int track, std::string_view name, bool loop = false);
    void clearTrack(int track);
    bool isPlaying() const;  // any track
    bool isPlaying(int track) const;
    const SkeletonTrack& track(int index) const { return tracks_[static_cast<size_t>(index)]; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s; }

    void setCompleteCallback(CompleteCallback cb) { complete_ = std::move(cb); }

    // Advances the tracks by `dt` seconds (the components pass Time::deltaTime()).
    void advance(float dt);
    // Skin, animation and pose; no placement.
    SkeletonState pose() const;

protected:
    // Who to name in log lines.
    virtual std::string_view skeletonName() const { return {}; }

private:
    struct Animation {
        std::string name;
        float duration;
    };
    std::vector<Animation> animations_;
    std::array<SkeletonTrack, SkeletonState::kTracks> tracks_{};
    std::string skin_ = "default";
    bool setupPose_ = true;
    float timeScale_ = 1;
    CompleteCallback complete_;
};

class SkeletonAnimation : public WorldDrawable, public SkeletonPlayer {
public:
    using DrawCallback = std::function<void(Renderer&, const Camera&, const SkeletonState&)>;

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    void setDrawCallback(DrawCallback cb) { draw_ = std::move(cb); }

    // The pose placed at the object's world position, rotation and scale.
    SkeletonState state() const;

    void update() override;
    void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) override;

protected:
    std::string_view skeletonName() const override;

private:
    Color color_ = Color::white();
    DrawCallback draw_;
};

}  // namespace engine

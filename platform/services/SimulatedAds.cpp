/*
 * Plays a rewarded video as a small state machine: show() leaves Idle, onInput() steps through the
 * countdown until the reward is earned, and close() returns to Idle. Results are posted to calls_,
 * so a callback runs from onInput() and not inside show() or close(). With an outcome set
 * beforehand, no overlay opens and the result simply follows after kScriptedFrames.
 */
#include "platform/services/SimulatedAds.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"

namespace engine {
namespace {
double realNow() { return Engine::exists() ? Engine::current().timeState().unscaledTime : 0.0; }
}  // namespace

// Matches the whole text in lower case; anything else, an empty string included, gives nullopt.
std::optional<AdOutcome> parseAdOutcome(std::string_view text) {
    if (text == "complete") return AdOutcome::Complete;
    if (text == "skip") return AdOutcome::Skip;
    if (text == "fail") return AdOutcome::Fail;
    return std::nullopt;
}

const char* adOutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::Complete: return "complete";
        case AdOutcome::Skip: return "skip";
        case AdOutcome::Fail: return "fail";
    }
    return "complete";
}

bool SimulatedAds::isReady() const {
    // An unset outcome_ compares unequal to Fail, so it does not block a show. A set Fail sends
    // show() down its refusal path.
    return initialized_ && state_ == AdState::Idle && outcome_ != AdOutcome::Fail;
}

void SimulatedAds::show(std::string_view placement, ClosedCallback onClosed) {
    std::string where(placement);
    if (!isReady()) {
        const char* why = !initialized_            ? "ads are not initialized"
                          : state_ != AdState::Idle ? "another video is showing"
                                                    : "no video available (simulated failure)";
        Log::warning("Rewarded video " + where + " not shown: " + why);
        // A refusal is answered later too. It carries its own placement and callback, leaving
        // those of a video already showing untouched.
        calls_.post([this, where = std::move(where), callback = std::move(onClosed)]() mutable {
            answer(std::move(where), false, std::move(callback));
        });
        return;
    }
    state_ = AdState::Showing;
    placement_ = std::move(where);
    onClosed_ = std::move(onClosed);
    shownAt_ = realNow();
    // Fixed for this video, so changing outcome_ midway does not alter how it ends.
    scripted_ = outcome_.has_value();
    if (scripted_) {
        bool completed = *outcome_ == AdOutcome::Complete;
        calls_.post([this, completed] {
            // Idle before the answer, so the callback may call show() again at once.
            state_ = AdState::Idle;
            answer(std::move(placement_), completed, std::move(onClosed_));
        }, kScriptedFrames);
        return;
    }
    if (overlay_) overlay_->open(view());
}

float SimulatedAds::remaining() const {
    if (state_ == AdState::Idle) return 0;
    // The full length, as the countdown starts only at the next onInput().
    if (state_ == AdState::Showing) return kCountdownSeconds;
    return static_cast<float>(std::max(0.0, kCountdownSeconds - (realNow() - shownAt_)));
}

const char* SimulatedAds::label() const {
    switch (state_) {
        case AdState::Idle: return "";
        case AdState::Closable: return "Reward earned";
        default: break;
    }
    // Rounded up, so 1.2 seconds left reads "Reward in 2" and 0.4 reads "Reward in 1".
    int seconds = static_cast<int>(std::ceil(remaining()));
    if (seconds >= 3) return "Reward in 3";
    if (seconds == 2) return "Reward in 2";
    return "Reward in 1";
}

Rect SimulatedAds::closeButton() const {
    AppState& app = Engine::current().app();
    Rect safe = app.safeArea;
    if (safe.w <= 0 || safe.h <= 0)
        safe = {0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    // Sized by the shorter side and set in the top right corner. A safe area of 1000 by 2000 at
    // the origin gives size 120 and margin 40, so the button starts at (840, 1840) from the bottom
    // left.
    float size = 0.12f * std::min(safe.w, safe.h);
    float margin = 0.04f * std::min(safe.w, safe.h);
    return {safe.x + safe.w - margin - size, safe.y + safe.h - margin - size, size, size};
}

AdView SimulatedAds::view() const {
    AdView v;
    v.state = state_;
    // Borrows placement_, so the view is good only until the video ends.
    v.placement = placement_;
    v.label = label();
    v.remaining = remaining();
    v.closeButton = closeButton();
    return v;
}

void SimulatedAds::close() {
    // A scripted video ends by itself.
    if (state_ == AdState::Idle || scripted_) return;
    // Read before the state is reset; closing any earlier than Closable reports false.
    bool completed = state_ == AdState::Closable;
    state_ = AdState::Idle;
    if (overlay_) overlay_->close();
    ClosedCallback callback = std::move(onClosed_);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    onClosed_ = nullptr;
    std::string placement = std::move(placement_);
    placement_.clear();
    calls_.post([this, placement = std::move(placement), completed, callback = std::move(callback)]() mutable {
        answer(std::move(placement), completed, std::move(callback));
    });
}

bool SimulatedAds::tapClose() {
    if (state_ == AdState::Idle || scripted_) return false;
    close();
    return true;
}

bool SimulatedAds::tapClose(Vec2 screenPoint) { return closeButton().contains(screenPoint) && tapClose(); }

void SimulatedAds::answer(std::string placement, bool completed, ClosedCallback callback) {
    // Recorded before the callback runs, and also when there is none.
    results_.push_back({std::move(placement), completed});
    if (callback) callback(completed, kAdvertiser);
}

void SimulatedAds::onInput() {
    // Runs first, so a video opened by one of these callbacks already enters its countdown in this
    // pass.
    calls_.run();
    if (scripted_ || state_ == AdState::Idle) return;
    if (state_ == AdState::Showing) {
        state_ = AdState::Countdown;
        // Restarts the clock, so a slow opening frame takes nothing off the countdown.
        shownAt_ = realNow();
    }
    if (state_ == AdState::Countdown && remaining() <= 0) state_ = AdState::Closable;
    if (overlay_) overlay_->update(view());
}

}  // namespace engine

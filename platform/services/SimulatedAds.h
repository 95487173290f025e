#pragma once
// Rewarded videos without an ad network. Interactive (a window): a full-screen
// overlay counts down 3 s on real time, so it runs while the game is paused, and has
// a close button; closing before the end reports not completed. Scripted (headless,
// tests, `--ads complete|skip|fail`): the outcome is set in advance.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/AdOverlay.h"
#include "platform/services/DeferredCalls.h"
#include "platform/services/RewardedAds.h"

namespace engine {

enum class AdOutcome { Complete, Skip, Fail };

// "complete", "skip", "fail"; nothing for anything else.
std::optional<AdOutcome> parseAdOutcome(std::string_view text);
const char* adOutcomeName(AdOutcome outcome);

class SimulatedAds : public Subsystem, public RewardedAds {
public:
    static constexpr float kCountdownSeconds = 3;
    static constexpr int kScriptedFrames = 3;  // how long a scripted video "plays"
    static constexpr const char* kAdvertiser = "Simulated";

    struct Result {
        std::string placement;
        bool completed;
    };

    // Interactive.
    SimulatedAds() = default;
    explicit SimulatedAds(AdOutcome scripted) : outcome_(scripted) {}

    void setOutcome(AdOutcome outcome) { outcome_ = outcome; }
    void setInteractive() { outcome_.reset(); }
    std::optional<AdOutcome> outcome() const { return outcome_; }
    // Not owned; whoever sets it clears it before it goes.
    void setOverlay(AdOverlay* overlay) { overlay_ = overlay; }

    void initialize() override { initialized_ = true; }
    bool isReady() const override;
    bool isShowing() const override { return state_ != AdState::Idle; }
    void show(std::string_view placement, ClosedCallback onClosed) override;

    AdState state() const { return state_; }
    AdView view() const;
    float remaining() const;
    Rect closeButton() const;
    // Closes the video as it stands (the back key, or a test).
    void close();
    // The close button was tapped (a UI adapter's own button); false when nothing showed.
    bool tapClose();
    // A tap at a screen point (origin bottom left): closes when it hits the button.
    bool tapClose(Vec2 screenPoint);

    // Every show that has been answered, in order.
    const std::vector<Result>& results() const { return results_; }

    void onInput() override;

private:
    void answer(std::string placement, bool completed, ClosedCallback callback);
    const char* label() const;

    std::optional<AdOutcome> outcome_;
    AdOverlay* overlay_ = nullptr;
    bool initialized_ = false;
    AdState state_ = AdState::Idle;
    bool scripted_ = false;  // the show under way follows the set outcome
    std::string placement_;
    ClosedCallback onClosed_;
    double shownAt_ = 0;  // real time
    DeferredCalls calls_;
    std::vector<Result> results_;
};

}  // namespace engine

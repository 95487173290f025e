#pragma once
// What a simulated rewarded video looks like at a moment, and the hook a UI adapter
// implements to draw it. The simulation itself needs no UI.
#include <string_view>

#include "platform/core/Math.h"

namespace engine {

enum class AdState {
    Idle,       // nothing on screen
    Showing,    // just opened; the countdown starts on the next frame
    Countdown,  // closing now forfeits the reward
    Closable,   // the reward is earned; closing reports completed
};

struct AdView {
    AdState state = AdState::Idle;
    std::string_view placement;
    std::string_view label;  // "Reward in 3" .. "Reward in 1", then "Reward earned"
    float remaining = 0;     // seconds of countdown left
    Rect closeButton;        // screen pixels, origin at the bottom left
};

class AdOverlay {
public:
    virtual ~AdOverlay() = default;
    virtual void open(const AdView& view) = 0;
    // Every frame while the video is up.
    virtual void update(const AdView& view) = 0;
    virtual void close() = 0;
};

}  // namespace engine

#pragma once
// Rewarded videos, as the game sees them. The result of a show always arrives
// later, on the main thread, from the frame loop; never inside show() itself.
// Implementations are subsystems: engine.subsystem<RewardedAds>() finds the one in use.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class RewardedAds {
public:
    using ClosedCallback = std::function<void(bool completed, const std::string& advertiser)>;

    virtual ~RewardedAds() = default;
    virtual void initialize() = 0;
    // A show now would play a video.
    virtual bool isReady() const = 0;
    virtual bool isShowing() const = 0;
    virtual void show(std::string_view placement, ClosedCallback onClosed) = 0;
};

}  // namespace engine

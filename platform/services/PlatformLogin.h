#pragma once
// The phone's game service (sign-in, leaderboards), as the game sees it. Results
// arrive later, on the main thread, from the frame loop. Implementations are
// subsystems: engine.subsystem<PlatformLogin>() finds the one in use.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlatformLogin {
public:
    using Done = std::function<void(bool success)>;

    virtual ~PlatformLogin() = default;
    virtual void authenticate(Done done) = 0;
    virtual bool isAuthenticated() const = 0;
    // Empty until signed in.
    virtual const std::string& userName() const = 0;
    // All leaderboards when the id is empty.
    virtual void showLeaderboardUI(std::string_view leaderboardId = {}) = 0;
    virtual void reportScore(int64_t score, std::string_view leaderboardId, Done done) = 0;
};

}  // namespace engine

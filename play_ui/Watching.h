#pragma once
// Watching a kept game: the replay plays in the play scene as the game plays it, for a
// player of its own in memory, so nothing is paid or stored; the player's store is set
// aside meanwhile and comes back as it was when the watcher leaves. The watcher picks
// 1x, 2x or 3x on top of the game's own fast-forward, skips to the next turn's end, and
// leaves (the strip's button or the back key) to the screen the watch began from.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

namespace volley {

class Watching : public engine::Subsystem {
public:
    static constexpr int kMaxSpeed = 3;
    // A skip runs the game this fast until the turn's check.
    static constexpr float kSkipScale = 16;
    static constexpr const char* kCannotWatch = "This game cannot be watched.";

    // The running engine's, when the game has one.
    static Watching* of();
    // True while a watch runs (from the start to the leave).
    static bool now();
    // kCannotWatch in a toast.
    static void TellCannotWatch();

    // Plays the replay text the store keeps (GameData::ReplayBest, ReplayLast, or one
    // fetched from the ranking) and comes back to `backTo`. False, with the reason in
    // `why` and kCannotWatch in a toast, when it is not a game this version plays or a
    // scene load is under way.
    bool Start(const std::string& replayText, const std::string& backTo, std::string* why = nullptr);
    bool active() const { return active_; }
    // The game has come to the replay's end (or could not be played further).
    bool finished() const;

    int speed() const { return speed_; }
    // 1 -> 2 -> 3 -> 1.
    void NextSpeed();
    void SkipToNextTurn();
    bool skipping() const { return skipFrom_ >= 0; }
    // The time scale for the game's own fast-forward speed while watching.
    float TimeScaleFor(int gameSpeed) const;

    void Leave();

    // Ends a skip once the next check has come.
    void onLateUpdate() override;

private:
    struct Record {
        int score = 0, turn = 0, countPlay = 0, bricks = 0, allClear = 0, lucky = 0, combo = 0;
    };
    void ApplySpeed() const;

    std::unique_ptr<engine::KeyValueStore> player_;
    Record record_;
    std::string backTo_;
    int speed_ = 1;
    int skipFrom_ = -1;  // the checks made when the skip began
    bool active_ = false;
};

}  // namespace volley

// The fast-forward button of a long volley: when it shows, the speed it steps
// through, and how gathering, the recall and the pause leave the clock.
#include <algorithm>
#include <string>
#include <vector>

#include "../play/PlayWorld.h"
#include "app/SoundList.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "play/Ball.h"
#include "play_ui/PopupPause.h"

namespace testing_support {

class FastForward : public PlayWorld {
protected:
    // A volley still leaving after 4 s: 200 balls take 7 s to fire at 1x.
    void fireLong() {
        player().ballMaxCount = player().ballCount = 200;
        fire(10);
    }
    float shown() { return hud().btnFastForward->transform().localScale().x; }
    std::string label() { return hud().textFastForward->text(); }
    float scale() { return engine::Time::timeScale(); }
    double sinceRelease() { return engine::Time::timeAsDouble() - player().firstShotTime(); }
    // Frames until the button has popped in fully.
    bool untilShown() {
        for (int i = 0; i < 6 * 60 && shown() < 1; ++i) frames(1);
        return shown() == 1;
    }
    void tapTo(int speed) {
        while (hud().fastForwardSpeed != speed) ASSERT_TRUE(tap("Click_FastForward"));
    }
};

TEST_F(FastForward, TheButtonPopsInOnlyOnceAVolleyHasFlownFourSeconds) {
    loadPlay();
    // A short volley is gathered long before: the button never shows, then or after.
    player().ballMaxCount = player().ballCount = 3;
    fire(10);
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        ASSERT_EQ(shown(), 0) << "frame " << i;
    }
    ASSERT_TRUE(untilReady(5));

    fireLong();
    while (shown() == 0) {
        ASSERT_LT(sinceRelease(), volley::Player::kFastForwardAfter + kFrame) << "shows on time";
        frames(1);
    }
    EXPECT_GE(sinceRelease(), volley::Player::kFastForwardAfter - 1e-9) << "never before 4 s";
    // The recall button's pop-in: scale 1 over 0.1 s, fast first (cubic ease-out).
    const double from = sinceRelease() - kFrame;
    std::vector<float> seen{shown()};
    while (shown() < 1 && sinceRelease() - from < 0.2) {
        frames(1);
        seen.push_back(shown());
    }
    EXPECT_EQ(shown(), 1);
    EXPECT_NEAR(sinceRelease() - from, 0.1, kFrame + 1e-4);
    ASSERT_GE(seen.size(), 3u);
    EXPECT_GT(seen[2], 0.75f) << "three frames of six: well past half way";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(label(), "1\u00D7");
}

TEST_F(FastForward, EachTapStepsTheSpeedRoundAndTheLabelShowsIt) {
    loadPlay();
    fireLong();
    step(1);
    hud().Click_FastForward();  // not there yet: nothing changes
    EXPECT_EQ(scale(), 1);
    EXPECT_EQ(hud().fastForwardSpeed, 1);
    ASSERT_TRUE(untilShown());
    soundsPlayed();
    for (int speed : {2, 3, 1, 2}) {
        ASSERT_TRUE(tap("Click_FastForward"));
        EXPECT_EQ(hud().fastForwardSpeed, speed);
        EXPECT_EQ(scale(), static_cast<float>(speed));
        EXPECT_EQ(label(), std::to_string(speed) + "\u00D7");
    }
    const std::vector<std::string> sounds = soundsPlayed();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), volley::SoundList::sound_common_btn_in), 4);
    // Game time runs at the speed; the real clock does not.
    const double game0 = engine::Time::timeAsDouble(), real0 = engine::Time::unscaledTimeAsDouble();
    frames(30);
    EXPECT_NEAR(engine::Time::timeAsDouble() - game0, 1.0, 1e-4);
    EXPECT_NEAR(engine::Time::unscaledTimeAsDouble() - real0, 0.5, 1e-4);
}

TEST_F(FastForward, GatheringPutsTheVolleyBackTo1xAndTheNextOneStartsThere) {
    loadPlay();
    fireLong();
    ASSERT_TRUE(untilShown());
    tapTo(3);
    // 3x holds until the last ball is back and the gathering starts.
    for (int i = 0; i < 60 * 60 && shown() == 1; ++i) {
        ASSERT_EQ(scale(), 3);
        frames(1);
    }
    EXPECT_TRUE(player().activeBall.empty());
    EXPECT_EQ(scale(), 1);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(label(), "1\u00D7");
    ASSERT_TRUE(untilNextReady(5));

    fireLong();
    while (sinceRelease() < volley::Player::kFastForwardAfter - kFrame) {
        ASSERT_EQ(shown(), 0);
        ASSERT_EQ(scale(), 1);
        frames(1);
    }
    EXPECT_TRUE(untilShown()) << "the next long volley asks again";
    EXPECT_EQ(scale(), 1);
}

TEST_F(FastForward, TheRecallAt3xBringsTheBallsBackAt1x) {
    loadPlay();
    fireLong();
    ASSERT_TRUE(untilShown());
    tapTo(3);
    const int turn = game().turnCount;
    ASSERT_TRUE(tap("Click_ReturnBall"));
    EXPECT_EQ(scale(), 1);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(hud().fastForwardSpeed, 1);
    // The balls fly home over 0.25 s at 1x again (the tap's frame ran at 3x).
    step(0.15f);
    EXPECT_FALSE(player().activeBall.empty());
    ASSERT_TRUE(untilReady(2));
    EXPECT_EQ(game().turnCount, turn + 1);
    EXPECT_EQ(scale(), 1);
}

TEST_F(FastForward, ThePauseFreezesA3xVolleyAndCloseGoesOnAt3x) {
    loadPlay();
    fireLong();
    ASSERT_TRUE(untilShown());
    tapTo(3);
    volley::PopupPause& pause = *hud()._PopupPause;
    ASSERT_TRUE(tap("Click_Pause"));
    EXPECT_EQ(scale(), 0);
    frames(2);
    const volley::Ball* ball = player().activeBall.back();
    const engine::Vec3 at = ball->transform().position();
    frames(30);
    EXPECT_EQ(ball->transform().position().x, at.x);
    EXPECT_EQ(ball->transform().position().y, at.y);
    ASSERT_TRUE(tap("Close"));
    EXPECT_FALSE(pause.isOn);
    EXPECT_EQ(scale(), 3);
    EXPECT_EQ(label(), "3\u00D7");

    // A volley gathered in the frame the pause opened stays paused, and the close
    // then goes on at 1x.
    pause.Open();
    hud().SetFastForwardButton(false);
    EXPECT_EQ(scale(), 0);
    pause.Close();
    EXPECT_EQ(scale(), 1);
}

}  // namespace testing_support

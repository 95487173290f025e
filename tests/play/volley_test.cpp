// The volley as a player fires it: timing, landing, collection, recall, aiming and
// the input lock, the hit-sound throttle and the guide line.
#include <cmath>

#include "PlayWorld.h"
#include "app/GameData.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"
#include "play/Ball.h"
#include "play/BlockBase.h"
#include "platform/physics/CircleCollider2D.h"

namespace testing_support {

using volley::DragRotation;

class Volley : public PlayWorld {
protected:
    void setBalls(int n) {
        player().ballMaxCount = n;
        player().ballCount = n;
    }
    float pivotX() { return player().guideLine->transform().position().x; }
    float pivotAngle() { return player().guideLine->transform().rotation(); }
};

TEST_F(Volley, TenBallsLeaveOnScheduleAndTheCountRunsDown) {
    loadPlay();
    setBalls(10);
    std::vector<std::string> shown;
    fire(20);
    for (int i = 0; i < 40; ++i) {
        const std::string& t = hud().textBallCount->text();
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        frames(1);
    }
    const double spread = player().lastShotTime() - player().firstShotTime();
    EXPECT_GE(spread, 0.315 - 1e-6);
    EXPECT_LT(spread, 0.315 + 1.0 / 60);
    std::vector<std::string> want;
    for (int n = 9; n >= 0; --n) want.push_back("x" + std::to_string(n));
    EXPECT_EQ(shown, want);
    ASSERT_TRUE(untilNextReady(60));
    EXPECT_EQ(hud().textBallCount->text(), "x" + std::to_string(player().ballMaxCount));
    EXPECT_EQ(game().turnCount, 2);
}

TEST_F(Volley, TheFirstBallHomeMovesTheLauncherAndTheRestSlideToIt) {
    loadPlay();
    setBalls(5);
    fire(35);
    float firstX = NAN;
    int backWhenFirst = -1;
    for (int i = 0; i < 60 * 30 && std::isnan(firstX); ++i) {
        frames(1);
        if (player().isFirst) {
            firstX = player().nextPosition.x;
            backWhenFirst = static_cast<int>(player().activeBall.size());
        }
    }
    ASSERT_FALSE(std::isnan(firstX));
    EXPECT_EQ(backWhenFirst, 4) << "exactly one ball lands first";
    EXPECT_FLOAT_EQ(pivotX(), firstX);
    EXPECT_FLOAT_EQ(pivotAngle(), 0);
    ASSERT_TRUE(untilNextReady(60));
    EXPECT_FLOAT_EQ(pivotX(), firstX);
}

TEST_F(Volley, ABallStillInTheBottomTriggerIsCollectedOnceItTouchesAWall) {
    loadPlay();
    // Next to the left wall, a nearly flat shot meets the wall before it rises out
    // of the trigger: only the stay check can collect it.
    player().SetNextPositionX(-3.2f);
    frames(1);
    fire(83);
    int framesToLand = -1;
    for (int i = 0; i < 120 && framesToLand < 0; ++i) {
        frames(1);
        if (player().isFirst) framesToLand = i;
    }
    ASSERT_GE(framesToLand, 0);
    EXPECT_LT(player().nextPosition.x, -3.0f);
}

TEST_F(Volley, TwoPickupsInATurnMakeTheNextVolleyTwoBallsBigger) {
    loadPlay();
    board().SpwanBlock(1, 1);
    std::vector<volley::BlockBase*> pickups;
    for (volley::BlockGroup* row : board().blockGroups) pickups.push_back(row->blockBases.front());
    ASSERT_EQ(pickups.size(), 2u);
    engine::SceneObject* probe = object("probe");
    probe->setTag("Ball");
    auto* col = probe->addComponent<engine::CircleCollider2D>(0.1f);
    fire(-80);
    for (volley::BlockBase* p : pickups) {
        ASSERT_TRUE(p->isBall);
        p->onTriggerEnter2D(*col);
        p->onTriggerEnter2D(*col);  // a second ball in the same pickup changes nothing
    }
    EXPECT_EQ(player().addBallBlock.size(), 2u);
    ASSERT_TRUE(untilNextReady(60));
    EXPECT_EQ(player().ballMaxCount, 3);
    EXPECT_EQ(player().textGetBallCount->text(), "+2");
    for (volley::BlockBase* p : pickups) EXPECT_FALSE(p->object().activeSelf()) << "back in its pool";
    EXPECT_EQ(hud().textBallCount->text(), "x3");
}

TEST_F(Volley, RecallDuringFiringStopsTheVolleyAndTheNextOneIsFullSize) {
    loadPlay();
    setBalls(30);
    const float x = pivotX();
    const int turn = game().turnCount;
    fire(10);
    step(0.2f);
    ASSERT_FALSE(player().isFirst);
    const int fired = 30 - player().ballCount;
    ASSERT_GT(fired, 0);
    ASSERT_LT(fired, 30);
    ASSERT_TRUE(tap("Click_ReturnBall"));
    const int firedAtRecall = 30 - player().ballCount;
    EXPECT_TRUE(player().isReturnBall);
    step(0.3f);
    EXPECT_TRUE(player().activeBall.empty());
    EXPECT_EQ(30 - player().ballCount, 0) << "refilled";
    EXPECT_LE(firedAtRecall, fired + 2) << "no ball left after the recall";
    ASSERT_TRUE(untilReady(2));
    EXPECT_FLOAT_EQ(pivotX(), x);
    EXPECT_EQ(game().turnCount, turn + 1);
    EXPECT_EQ(player().ballCount, 30);
    EXPECT_EQ(player().ballMaxCount, 30);
}

TEST_F(Volley, AimClampsToEightyThreeDegreesEitherSide) {
    struct Case {
        engine::Vec2 offset;
        float angle;
    };
    const Case cases[] = {
        {{0, 1}, 0}, {{-1, 1}, 45}, {{-1, 0}, 83}, {{1, 0}, -83}, {{1, 1}, -45}, {{-1, -1}, -83}, {{1, -1}, -83},
        {{0, -1}, -83},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DragRotation::AngleTo({0, 0}, c.offset), c.angle, 1e-3f) << c.offset.x << "," << c.offset.y;
    // Through the pointer: a press below and to the left turns the pivot far right.
    loadPlay();
    engine::Vec2 o = player().guideLine->transform().position().xy();
    down(toPicture({o.x - 2, o.y - 1}));
    frames(1);
    EXPECT_NEAR(pivotAngle(), -83, 1e-3f);
    move(toPicture({o.x - 2, o.y + 2}));
    frames(1);
    EXPECT_NEAR(pivotAngle(), 45, 1e-3f);
}

TEST_F(Volley, APressThatBeganWhileLockedNeverFires) {
    loadPlay();
    fire(15);
    ASSERT_TRUE(game().IsLock());
    press(-30);
    ASSERT_TRUE(untilNextReady(60));
    const int turn = game().turnCount;
    release(-30);
    step(0.2f);
    EXPECT_TRUE(player().activeBall.empty());
    EXPECT_FALSE(game().IsLock());
    EXPECT_EQ(game().turnCount, turn);
}

TEST_F(Volley, AStoredSkinOutsideTheSetFallsBackToSkinZero) {
    struct Case {
        int stored;
        int used;
    };
    for (Case c : {Case{3, 3}, Case{-1, 0}, Case{99, 0}}) {
        volley::GameData::SelectBallNum(c.stored);
        loadPlay();
        EXPECT_EQ(player().selectedSkin(), c.used) << c.stored;
        EXPECT_EQ(player().selectBall, player().balls[static_cast<size_t>(c.used)]);
    }
}

TEST_F(Volley, AtMostThreeHitSoundsPlayAtOnce) {
    loadPlay();
    mixer().clearPlays();
    const std::string clip = game().clip->name();
    for (int i = 0; i < 10; ++i) game().ShotSound();
    EXPECT_EQ(mixer().countPlays(clip), 3);
    step(game().clip->length() + 0.05f);
    game().ShotSound();
    EXPECT_EQ(mixer().countPlays(clip), 4);
}

TEST_F(Volley, TheGuideLineReflectsOnceAndEndsAtTheNextEdge) {
    loadPlay();
    volley::GuideLine& g = *player().guideLine;
    auto lr0 = [&] { return g.lr0; };
    struct Case {
        float angle;
        int secondMask;  // which mask the second ray takes
        float endSide;   // sign of the end point's x, 0: not checked
    };
    for (Case c : {Case{-55, 1, -1}, Case{55, 2, 1}}) {
        SCOPED_TRACE(c.angle);
        g.transform().setRotation(c.angle);
        g.Predict();
        ASSERT_EQ(g.modeCount(), 1);
        ASSERT_EQ(lr0()->positionCount(), 3);
        const engine::Vec3 hit = lr0()->position(1);
        EXPECT_NEAR(std::fabs(hit.x), 3.5f - player().ballRadius, 1e-3f) << "turns where a ball's centre turns";
        EXPECT_EQ(g.secondMask(), g.mask(c.secondMask));
        const engine::Vec3 end = lr0()->position(2);
        // The whole path is the guide's length unless an edge cuts it short.
        float len = lr0()->length();
        EXPECT_LE(len, g.distance + 1e-3f);
        if (std::fabs(end.x) > 3.3f) {
            EXPECT_GT(end.x * c.endSide, 0);
        }
        EXPECT_TRUE(g.dots[0]->activeSelf());
        EXPECT_NEAR(g.dots[0]->transform().position().x, hit.x, 1e-4f);
        EXPECT_NEAR(g.lr1->gradient().endAlpha, 0.8f, 1e-6f);
    }
    // A short guide pointed up stays straight and fades out.
    g.distance = 4;
    g.transform().setRotation(0);
    g.Predict();
    EXPECT_EQ(g.modeCount(), 0);
    EXPECT_FALSE(g.dots[0]->activeSelf());
    EXPECT_NEAR(g.lr1->gradient().endAlpha, 0.0f, 1e-6f);
    EXPECT_NEAR(lr0()->position(1).y - lr0()->position(0).y, 4, 1e-3f);
}

}  // namespace testing_support

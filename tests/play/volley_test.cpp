// The volley as a player fires it: timing, landing, collection, recall, aiming and
// the input lock, the hit-sound throttle (at 3x too) and the guide line.
#include <cmath>
#include <string>
#include <vector>

#include "PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/SceneObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"
#include "play/Ball.h"
#include "play/BlockBase.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/ui/RectTransform.h"
#include "pool/CtrPool.h"
#include "pool/Pool.h"
#include "pool/PoolManager.h"
#include "tools/driver/Inspect.h"

namespace testing_support {

using volley::DragRotation;

// Fires volleys through the fixture's pointer and button helpers, lets frames pass, and reads the
// launcher, the balls in flight, the labels and the mixer. A typical scene test calls loadPlay(),
// sets the ball count or launcher position, fires, and waits with untilNextReady(), because input
// stays locked while a volley is out. Other tests call a single step directly, such as AngleTo,
// Predict, FlightVelocity, ShotSound or a pickup's trigger, to pin down its numbers. Angles are in
// degrees, with 0 straight up and positive values to the left.
class Volley : public PlayWorld {
protected:
    // Sets both counts because they part once firing starts: ballCount runs down as balls leave,
    // while ballMaxCount is the size it is refilled to for the next turn.
    void setBalls(int n) {
        player().ballMaxCount = n;
        player().ballCount = n;
    }
    float pivotX() { return player().guideLine->transform().position().x; }
    float pivotAngle() { return player().guideLine->transform().rotation(); }
};

// Ten balls have nine gaps of 0.035 s, which makes 0.315 s from first to last. Balls leave on
// frames, so the spread may run over by less than one frame but may not fall short.
TEST_F(Volley, TenBallsLeaveOnScheduleAndTheCountRunsDown) {
    loadPlay();
    setBalls(10);
    std::vector<std::string> shown;
    fire(20);
    for (int i = 0; i < 40; ++i) {
        const std::string& t = hud().textBallCount->text();
        // Notes the label only when it changes. A gap of 0.035 s is a little over two frames of
        // 1/60 s, so each number stays visible long enough to be caught. The first entry is
        // already x9, since the label is first read after the shot has begun.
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
    // NAN marks that no ball has landed yet; the loop gives up after 1800 frames, thirty seconds.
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
    // Four of the five balls are still active on the frame where isFirst turns true. Fewer would
    // mean that several came home together and the landing point was not one ball's own.
    EXPECT_EQ(backWhenFirst, 4) << "exactly one ball lands first";
    EXPECT_FLOAT_EQ(pivotX(), firstX);
    EXPECT_FLOAT_EQ(pivotAngle(), 0);
    ASSERT_TRUE(untilNextReady(60));
    // The later balls must not move the launcher again, so it still stands where the first one
    // landed.
    EXPECT_FLOAT_EQ(pivotX(), firstX);
}

TEST_F(Volley, ABallStillInTheBottomTriggerIsCollectedOnceItTouchesAWall) {
    loadPlay();
    // Next to the left wall, a nearly flat shot meets the wall before it rises out
    // of the trigger: only the stay check can collect it.
    player().SetNextPositionX(-3.2f);
    frames(1);
    // 83 degrees is the flattest aim to the left, so the ball gains little height before it
    // reaches the wall.
    fire(83);
    int framesToLand = -1;
    for (int i = 0; i < 120 && framesToLand < 0; ++i) {
        frames(1);
        if (player().isFirst) framesToLand = i;
    }
    ASSERT_GE(framesToLand, 0);
    // Landing left of -3 shows the ball was collected beside the wall it touched, not after a
    // flight across the board.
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
    // The one-ball volley opens a turn. Pickups collected during it are held in addBallBlock and
    // added when the turn ends, so 1 + 2 gives 3 balls for the next volley.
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
    // At 0.035 s a ball, about six of the thirty have left after 0.2 s, and the whole volley would
    // need about one second. The recall therefore comes in the middle of firing.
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
    // The tap itself may take a frame or so, during which a ball can still leave, hence the
    // allowance of two.
    EXPECT_LE(firedAtRecall, fired + 2) << "no ball left after the recall";
    ASSERT_TRUE(untilReady(2));
    // No ball had landed before the recall, so the launcher keeps its place, yet the turn still
    // counts as played.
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
    // The angles agree with atan2 less 90 degrees, clamped without wrapping round. {-1, 1} gives
    // 135 - 90 = 45, but {-1, -1} gives -135 - 90 = -225, which clamps to -83. Pointing below the
    // launcher therefore aims far right, even from its left side.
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
    // The press begins under the lock and is held into the next turn, so the release arrives when
    // firing is allowed again. The release alone must not be enough to fire.
    press(-30);
    ASSERT_TRUE(untilNextReady(60));
    // Read once the new turn has begun, so a shot fired by the release would show as a further
    // turn or as an active ball.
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
        // Stored before loadPlay(), which picks the skin. The number serves as an index into
        // balls, so -1 and 99 have to be replaced before they are used.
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
    // Once a clip's length has passed, the three sounds have ended and a new one may start, which
    // brings the total to 4.
    step(game().clip->length() + 0.05f);
    game().ShotSound();
    EXPECT_EQ(mixer().countPlays(clip), 4);
}

// Sounds play at their own pace at any speed: a fast-forwarded volley still never
// has more than three hit sounds sounding at once.
TEST_F(Volley, AtMostThreeHitSoundsSoundAtOnceAt3x) {
    loadPlay();
    // At 0.035 s a ball, 200 balls take about seven seconds of game time to leave, so the volley
    // is still going when the speed reaches 3x.
    setBalls(200);
    fire(10);
    while (hud().btnFastForward->transform().localScale().x < 1) frames(1);
    while (hud().fastForwardSpeed < 3) ASSERT_TRUE(tap("Click_FastForward"));
    // Drops the hits made at lower speeds, so that the list holds those at 3x.
    mixer().clearPlays();
    step(2);
    const std::string clip = game().clip->name();
    const double length = game().clip->length();
    std::vector<double> starts;
    for (const engine::SoundPlay& p : mixer().plays())
        if (p.clip == clip) starts.push_back(p.unscaledTime);
    ASSERT_GT(starts.size(), 20u) << "the volley keeps hitting";
    for (size_t i = 0; i < starts.size(); ++i) {
        int sounding = 0;
        // Counts the clips begun up to this one, itself included, that have not yet ended at its
        // start. The 1e-9 keeps a clip that ends just as another begins from counting: with a
        // length of 0.1, starts at 0 and 0.1 do not overlap. Unscaled times are used because game
        // speed does not shorten a clip.
        for (size_t j = 0; j <= i; ++j) sounding += starts[j] + length > starts[i] + 1e-9;
        ASSERT_LE(sounding, volley::CtrGame::kMaxHitSounds) << "at " << starts[i];
    }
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
        // The pivot is turned and Predict() called by hand, so the line can be read at once
        // without a pointer or a frame. At -55 the line first meets the right wall, so its second
        // part heads left.
        g.transform().setRotation(c.angle);
        g.Predict();
        ASSERT_EQ(g.modeCount(), 1);
        ASSERT_EQ(lr0()->positionCount(), 3);
        const engine::Vec3 hit = lr0()->position(1);
        // The walls are at x = 3.5 either side and a ball's centre stops one radius short of them,
        // so the line has to bend there and not on the wall itself.
        EXPECT_NEAR(std::fabs(hit.x), 3.5f - player().ballRadius, 1e-3f) << "turns where a ball's centre turns";
        EXPECT_EQ(g.secondMask(), g.mask(c.secondMask));
        const engine::Vec3 end = lr0()->position(2);
        // The whole path is the guide's length unless an edge cuts it short.
        float len = lr0()->length();
        EXPECT_LE(len, g.distance + 1e-3f);
        // The side is checked when the line ends close to a side wall. A line cut short by its
        // length or by another edge may end on either side of the middle.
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
    // Mode 0 is the line without a bounce: it needs no dot at a turn, and its end alpha is 0 in
    // place of 0.8.
    EXPECT_EQ(g.modeCount(), 0);
    EXPECT_FALSE(g.dots[0]->activeSelf());
    EXPECT_NEAR(g.lr1->gradient().endAlpha, 0.0f, 1e-6f);
    EXPECT_NEAR(lr0()->position(1).y - lr0()->position(0).y, 4, 1e-3f);
}

TEST(BallFlight, LeavesEveryContactAtFifteenAndNoFlatterThanFiveDegrees) {
    // The components of a speed of 15 at five degrees, about 14.94 across and 1.31 up or down.
    // {10, 0.1} rises at about 0.6 degrees, so it is raised to that limit, while {3, -4} is steep
    // enough and is merely scaled by three to {9, -12}. A velocity of zero has no direction to
    // scale and must come out straight down.
    const float c = 15 * std::cos(5 * engine::kDeg2Rad), s = 15 * std::sin(5 * engine::kDeg2Rad);
    struct Case {
        engine::Vec2 in, out;
    };
    const Case cases[] = {
        {{15.27f, 0}, {c, -s}},       // sliding along the top wall: turned downward
        {{-15.27f, 0}, {-c, -s}},     // either way
        {{10, 0.1f}, {c, s}},         // keeps a vertical direction it has
        {{-14, -0.5f}, {-c, -s}},
        {{3, -4}, {9, -12}},          // steep enough: only the speed changes
        {{0, 20}, {0, 15}},
        {{15 * std::cos(7 * engine::kDeg2Rad), 15 * std::sin(7 * engine::kDeg2Rad)},
         {15 * std::cos(7 * engine::kDeg2Rad), 15 * std::sin(7 * engine::kDeg2Rad)}},  // the flattest aim holds
        {{0, 0}, {0, -15}},
    };
    for (const Case& k : cases) {
        engine::Vec2 v = volley::Ball::FlightVelocity(k.in);
        EXPECT_NEAR(v.x, k.out.x, 1e-4f) << k.in.x << "," << k.in.y;
        EXPECT_NEAR(v.y, k.out.y, 1e-4f) << k.in.x << "," << k.in.y;
    }
}

// A ball driven into the corner a top-row block makes with the top wall (the gap
// between them is narrower than a ball), from either side and at several angles.
TEST_F(Volley, ABallDrivenIntoTheTopWallAndABlockCornerLeavesAtFifteenAndDownward) {
    loadPlay();
    board().DestroyContinueBlock();
    frames(1);
    engine::SceneObject* block = object("WedgeBlock");
    block->setLayer(engine::PhysicsWorld::current()->layers().nameToLayer("Block"));
    // The box is 0.9 wide and high, so it reaches from x -0.45 to 0.45 and its top lies at 6.85,
    // leaving a gap of 0.15 below the top wall.
    block->transform().setPosition({0, 6.4f, 0});
    block->addComponent<engine::BoxCollider2D>(engine::Vec2{0.9f, 0.9f});
    const float r = player().ballRadius;
    // Touching the top wall (y = 7) and the block's top corner at once.
    const float dx = std::sqrt(r * r - (7 - r - 6.85f) * (7 - r - 6.85f));
    const float flattest = 15 * std::sin(5 * engine::kDeg2Rad) - 1e-3f;
    for (float side : {-1.0f, 1.0f}) {
        for (float degrees : {3.0f, 8.0f, 20.0f, 45.0f, 70.0f}) {
            for (float miss : {-0.02f, 0.0f, 0.02f}) {
                SCOPED_TRACE(std::to_string(side) + " " + std::to_string(degrees) + " " + std::to_string(miss));
                // The ball's centre when it touches both at once: one radius below the wall, and
                // dx out from the block's corner. dx is the flat side of a right triangle with the
                // radius as its longest side. The small miss shifts the path, so that wall and
                // corner need not be met at the same instant.
                const engine::Vec2 wedge{side * (0.45f + dx + miss), 7 - r};
                const float a = degrees * engine::kDeg2Rad;
                const engine::Vec2 dir{-side * std::cos(a), std::sin(a)};  // toward the block, upward
                // Starts 1.5 units back along the path, which at speed 15 takes 0.1 s, or six
                // frames, to cover.
                const engine::Vec2 from = wedge - dir * 1.5f;
                engine::SceneObject* o = volley::PoolManager::Spawn(player().selectBall, {from.x, from.y, 0});
                volley::Ball* b = o->getComponent<volley::Ball>();
                b->SetData(1);
                b->rb->setLinearVelocity(dir * 15);
                bool left = false;
                for (int i = 0; i < 90 && !left; ++i) {
                    frames(1);
                    // The checks wait for the first contact, because the ball is launched flatter
                    // than the limit on purpose: at 3 degrees it rises at about 0.79, below the
                    // 1.31 demanded afterwards.
                    if (!b->touched()) continue;
                    const engine::Vec2 v = b->rb->linearVelocity();
                    ASSERT_NEAR(v.length(), 15, 1e-3f) << "frame " << i;
                    ASSERT_GE(std::fabs(v.y), flattest) << "frame " << i;
                    // Below 6.2 the ball has dropped well past the block's top corner, so it
                    // counts as out of the gap.
                    left = b->rb->position().y < 6.2f;
                }
                EXPECT_TRUE(left) << "the ball came down out of the corner";
                EXPECT_LE(b->rb->linearVelocity().y, -flattest);
                // Resets the ball and lets a frame pass, so the next of the 30 runs does not meet
                // it in the corner.
                b->Reset();
                frames(1);
            }
        }
    }
}

TEST_F(Volley, TheBallCountLabelStaysClearOfTheButtons) {
    loadPlay();
    auto screenRectOf = [&](const std::string& name) {
        engine::Rect r;
        EXPECT_TRUE(volley::inspectScreenRect(*engine().findObject(name), r)) << name;
        return r;
    };
    // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
    // ending at x = 10 and one starting there stay clear.
    auto overlaps = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // The label's picture rect (origin top left) as last drawn.
    auto labelRect = [&] {
        engine::TextMesh& t = *hud().textBallCount;
        // This is the size from the last drawing, so a frame must pass after the text or position
        // changes before the rectangle is right.
        const engine::Vec2 size = t.lastWorldSize();
        const engine::Vec3 c = t.transform().position();
        // World y grows upward and picture y downward, so the top left corner takes plus half the
        // height and the bottom right corner minus half.
        const engine::Vec2 a = toPicture({c.x - size.x / 2, c.y + size.y / 2});
        const engine::Vec2 b = toPicture({c.x + size.x / 2, c.y - size.y / 2});
        return engine::Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    const float edge = 3.5f - player().ballRadius;
    struct Case {
        float x;
        int balls;
    };
    // A turn each: five turns stay clear of a game over.
    for (Case k : {Case{-edge, 1}, Case{-edge, 1000}, Case{edge, 12}, Case{edge, 150}, Case{0, 12}}) {
        SCOPED_TRACE(std::to_string(k.x) + " x" + std::to_string(k.balls));
        player().SetNextPositionX(k.x);
        setBalls(k.balls);
        fire(0);
        frames(2);
        // A recall straight after firing ends the turn before a ball lands, so the launcher stays
        // at the chosen x and the label shows the refilled count.
        ASSERT_TRUE(tap("Click_ReturnBall"));
        ASSERT_TRUE(untilNextReady(5));
        frames(1);
        const engine::Rect label = labelRect();
        ASSERT_GT(label.w, 0);
        EXPECT_EQ(hud().textBallCount->text(), "x" + std::to_string(k.balls));
        // The recall button is hidden once the turn is over; its place is not.
        hud().btnReturnBall->transform().setLocalScale({1, 1, 1});
        EXPECT_FALSE(overlaps(label, screenRectOf("Click_Rocket")));
        EXPECT_FALSE(overlaps(label, screenRectOf("Click_ReturnBall")));
        // Hides the button again, since its scale was forced to 1 just to measure its place.
        hud().SetReturnBallButton(false);
        if (k.x == 0) {
            EXPECT_NEAR(hud().textBallCount->transform().position().x, 0, 1e-4f) << "in the middle it follows";
        }
    }
    // From the right edge, a volley still firing when the fast-forward button pops
    // in: the count makes way while the button shows and comes back after.
    for (int turn = 0; turn < 2; ++turn) {
        player().SetNextPositionX(edge);
        setBalls(200);
        fire(0);
        // The first turn is recalled at once and the second is held until the button has grown to
        // full size. With 200 balls the volley is still firing by then.
        if (turn == 1) {
            while (hud().btnFastForward->transform().localScale().x < 1) frames(1);
            frames(1);
            ASSERT_GT(player().ballCount, 0) << "still firing";
            EXPECT_FALSE(overlaps(labelRect(), screenRectOf("Click_FastForward")));
        }
        frames(2);
        ASSERT_TRUE(tap("Click_ReturnBall"));
        ASSERT_TRUE(untilNextReady(5));
    }
    frames(1);
    const engine::Rect label = labelRect();
    hud().btnFastForward->transform().setLocalScale({1, 1, 1});
    // Here the overlap is wanted: it shows that the label has gone back to its usual place, and
    // that the clear result above came from the label moving aside.
    EXPECT_TRUE(overlaps(label, screenRectOf("Click_FastForward"))) << "back beside the launcher";
    hud().btnFastForward->transform().setLocalScale({0, 0, 1});
}

// Before each aim the pools hold a break burst and a combo number for every block
// on the board and a ball for the whole volley (here beyond the 50 made at the
// start, all in the air at once here), so a volley that breaks a board of weak
// blocks makes no copy in any of its frames (what `volley_allocs` counts over
// seeded bot games).
TEST_F(Volley, AVolleyThatBreaksABoardOfBlocksMakesNoPoolCopy) {
    loadPlay();
    setBalls(1);
    fire(20);
    game().turnCount = 400;  // six items a row, pickups among them
    for (int row = 1; row <= 6; ++row) board().SpwanBlock(row, 1);
    player().ballMaxCount = 70;  // the gathering makes this the next volley
    ASSERT_TRUE(untilNextReady(60));
    volley::CtrPool& pools = *volley::CtrPool::instance();
    const engine::Prefab* kept[] = {pools.pFxBlockBoom, pools.pComboEffect, player().selectBall};
    auto copies = [&] {
        std::vector<int> n;
        for (const engine::Prefab* p : kept) n.push_back(volley::PoolManager::find(p)->totalCount());
        return n;
    };
    const std::vector<int> before = copies();
    const int broken = volley::PlayManager::Instance()->countBreakeBrick;
    // A floor under the launcher keeps every ball of it in the air at once.
    engine().findObject("InTrigger")->getComponent<engine::Collider2D>()->setEnabled(false);
    engine::SceneObject* floor = engine().createObject("Floor");
    floor->transform().setPosition({0, volley::Player::kLauncherY - 0.7f, 0});
    floor->setLayer(engine::PhysicsWorld::current()->layers().nameToLayer("Wall"));
    floor->addComponent<engine::BoxCollider2D>(engine::Vec2{9, 1});
    fire(20);
    for (int i = 0; i < 5 * 60 && player().ballCount > 0; ++i) frames(1);
    frames(60);
    EXPECT_EQ(player().activeBall.size(), 71u) << "the whole volley in flight";
    EXPECT_GT(volley::PlayManager::Instance()->countBreakeBrick - broken, 10);
    EXPECT_EQ(copies(), before);
}

// The sequences of a volley's end (the shot's chain down to the gathering, the recall,
// the fast-forward's wait) have their frames made as play starts, alongside the
// shows': the first gathering of a process takes them from the free lists.
TEST_F(Volley, AVolleysSequencesFindTheirFramesMadeAsPlayStarts) {
    loadPlay();
    const uint64_t before = engine::threadAllocationCount();
    const std::vector<engine::Co> made = player().MakeVolleySequences();
    EXPECT_EQ(engine::threadAllocationCount() - before, 1u) << "the list alone";
}

}  // namespace testing_support

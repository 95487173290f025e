// The volley's flight whatever the frames: a volley fired next to a wall flies the
// same at 1/60 s frames as through frames of 0.1 s and 0.33 s; bot games with such
// frames during every volley keep each ball on the board; the balls leave evenly
// spaced along the aim, and are drawn so. A volley fast-forwarded to 3x flies as at
// 1x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "play/Ball.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play_ui/CtrUI.h"
#include "tools/autoplay/BotInput.h"
#include "tools/flight/FlightLog.h"

namespace {

using engine::Vec2;

// Every flying ball's position after every physics step, in the order the balls left
// (not those sliding home, which tweens move frame by frame).
class Trail : public engine::Subsystem {
public:
    void onFixedStep(float) override {
        volley::Player* p = volley::Player::instance();
        if (!p) return;
        for (const volley::Ball* b : p->activeBall)
            if (b->rb && b->rb->inWorld() && b->collider->enabled()) points.push_back(b->rb->position());
        points.push_back({NAN, NAN});  // the end of a step
    }
    std::vector<Vec2> points;
};

struct Flown {
    std::vector<Vec2> trail;
    int health = 0;  // left in all blocks once the volley is back
    int hits = 0;    // taken off them by the volley
    float topScale = 1;  // the highest time scale the volley ran at
    volley::FlightCounts counts;
};

// Twenty balls (or `balls`) from near the right edge, aimed into the right wall
// (which they reach just above the bottom trigger), under three rows of blocks;
// frames of `frame` seconds from the release until the balls are back. At `speed`
// above 1 the fast-forward button is tapped to it once it shows.
Flown flyNextToTheWall(float frame, int balls = 20, int speed = 1) {
    volley::SurveyGame g = volley::makeSurveyGame(5);
    engine::Engine& e = *g.engine;
    Trail& trail = e.addSubsystem<Trail>();
    Flown f;
    const float tick = 1.0f / 60;
    EXPECT_TRUE(e.scenes().loadScene("3_Play"));
    for (int i = 0; i < 600 && (!volley::CtrGame::instance() || volley::CtrGame::instance()->IsLock()); ++i)
        e.frame(tick);
    volley::Player* p = volley::Player::instance();
    volley::CtrBlock* board = volley::CtrBlock::instance();
    volley::CtrGame* game = volley::CtrGame::instance();
    if (!p || !board || !game) return f;
    game->turnCount = 400;  // full rows
    for (int row : {5, 6, 7}) board->SpwanBlock(row, 40);
    game->turnCount = 1;
    auto healthLeft = [board] {
        int sum = 0;
        for (volley::BlockGroup* row : board->blockGroups)
            for (volley::BlockBase* b : row->blockBases) sum += b->isBall ? 0 : b->blockHealth;
        return sum;
    };
    const int before = healthLeft();
    p->SetNextPositionX(2.9f);
    p->ballMaxCount = p->ballCount = balls;
    e.frame(tick);
    // 70° to the right, a little way from the launcher so the point is on screen
    // (the rocket button takes presses at the other corner).
    const Vec2 o = p->guideLine->transform().position().xy();
    const float a = (-70 + 90) * engine::kDeg2Rad;
    const Vec2 at = engine::Camera::main()->worldToScreenPoint({o.x + std::cos(a) * 0.3f, o.y + std::sin(a) * 0.3f, 0});
    e.pointer().push({engine::PointerEvent::Kind::Down, at});
    e.frame(tick);
    trail.points.clear();
    e.pointer().push({engine::PointerEvent::Kind::Up, at});
    e.frame(tick);
    EXPECT_NEAR(p->guideLine->transform().rotation(), -70, 0.5f);
    volley::CtrUI* ui = volley::CtrUI::instance();
    for (int i = 0; i < 4000 && !p->activeBall.empty(); ++i) {
        e.frame(frame);
        engine::SceneObject* button = e.findObject("Click_FastForward");
        if (ui && button && ui->fastForwardSpeed < speed && button->transform().localScale().x >= 1)
            volley::bot::tapNamed(e, "Click_FastForward");
        f.topScale = std::max(f.topScale, engine::Time::timeScale());
    }
    e.frame(tick);
    EXPECT_EQ(engine::Time::timeScale(), 1) << "the gathering is back at 1x";
    EXPECT_TRUE(p->activeBall.empty()) << "the volley came back by itself";
    f.trail = trail.points;
    // Steps after the last flight end with the frame, so they differ.
    while (!f.trail.empty() && std::isnan(f.trail.back().x)) f.trail.pop_back();
    f.health = healthLeft();
    f.hits = before - f.health;
    f.counts = g.log->counts();
    return f;
}

// The same positions, step for step, to within `tolerance`.
void expectSameTrail(const std::vector<Vec2>& trail, const std::vector<Vec2>& base, float tolerance) {
    ASSERT_EQ(trail.size(), base.size());
    for (size_t i = 0; i < trail.size(); ++i) {
        if (std::isnan(base[i].x)) {
            ASSERT_TRUE(std::isnan(trail[i].x)) << i;
            continue;
        }
        ASSERT_NEAR(trail[i].x, base[i].x, tolerance) << i;
        ASSERT_NEAR(trail[i].y, base[i].y, tolerance) << i;
    }
}

TEST(LongFrames, AVolleyNextToAWallFliesTheSameAtAnyFrameLength) {
    const Flown base = flyNextToTheWall(1.0f / 60);
    ASSERT_GT(base.trail.size(), 100u);
    EXPECT_EQ(base.counts.flights, 20);
    EXPECT_EQ(base.counts.outside, 0);
    EXPECT_GT(base.hits, 20) << "the volley meets the blocks";
    for (float frame : {0.1f, 0.33f}) {
        SCOPED_TRACE(frame);
        const Flown f = flyNextToTheWall(frame);
        EXPECT_EQ(f.counts.flights, 20);
        EXPECT_EQ(f.counts.outside, 0) << "no ball left the board";
        EXPECT_EQ(f.health, base.health) << "every ball hit what it hits at 1/60 s frames";
        // Step by step the same flight: the overdue balls left as they would have.
        expectSameTrail(f.trail, base.trail, 1e-4f);
    }
}

// Fast-forward only runs more of the same steps a frame: a 120-ball volley at 3x
// flies step for step as at 1x, hits what it hits at 1x, stays on the board, and
// replays.
TEST(FastForward, A120BallVolleyAt3xFliesStepForStepAsAt1x) {
    const Flown base = flyNextToTheWall(1.0f / 60, 120);
    EXPECT_EQ(base.counts.flights, 120);
    EXPECT_EQ(base.counts.outside, 0);
    EXPECT_GT(base.hits, 50) << "the volley meets the blocks";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const Flown f = flyNextToTheWall(1.0f / 60, 120, 3);
        EXPECT_EQ(f.topScale, 3);
        EXPECT_EQ(f.counts.flights, 120);
        EXPECT_EQ(f.counts.outside, 0) << "no ball left the board";
        EXPECT_EQ(f.counts.offSpeed, 0);
        EXPECT_EQ(f.health, base.health) << "every ball hit what it hits at 1x";
        expectSameTrail(f.trail, base.trail, 0);
    }
}

TEST(LongFrames, BotGamesWithLongFramesDuringVolleysKeepEveryBallOnTheBoard) {
    for (float frame : {0.1f, 0.33f}) {
        SCOPED_TRACE(frame);
        volley::FlightCounts c;
        ASSERT_TRUE(volley::surveyFlights(1, 3, frame, c));
        EXPECT_GT(c.flights, 50);
        EXPECT_EQ(c.outside, 0);
        EXPECT_EQ(c.flat, 0);
        EXPECT_EQ(c.offSpeed, 0);
    }
}

TEST(VolleySpacing, ThirtyBallsLeaveEvenlySpacedAlongTheAimAndAreDrawnSo) {
    const float even = volley::Ball::kFlightSpeed * volley::Player::kShotInterval;
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "physics");
        const volley::Spacing s = volley::measureSpacing(30, 20, drawn);
        ASSERT_GT(s.pairs, 200);
        EXPECT_NEAR(s.min, even, 0.02f);
        EXPECT_NEAR(s.max, even, 0.02f);
        if (drawn) {
            EXPECT_EQ(s.stalls, 0) << "no ball stands still for a frame";
        }
    }
}

}  // namespace

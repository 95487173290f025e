// 2D physics: ball flight and bounces, triggers and their hooks, hooks that change the
// world while it dispatches, transforms that move bodies, ray casts, layers, activation.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/core/TransformTweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Radius of the circle collider. The ball is 0.24 across, less than the 0.3 units it travels in
// one step at full speed.
constexpr float kBallRadius = 0.12f;
constexpr float kBallMass = 0.08f;
constexpr float kLaunchImpulse = 1.2f;  // gives 15 units/s
// Must agree with impulse divided by mass, 1.2 / 0.08 = 15. Change one of the three and the others
// have to follow.
constexpr float kBallSpeed = 15.0f;
// Length of a fixed step in seconds. At 15 units/s a ball covers 0.3 units in it, and 50 steps
// make one second; many step counts below rest on this.
constexpr float kStep = 0.02f;

// One hook call, kept by name so that it can be read after the objects are gone.
struct Event {
    std::string who;
    std::string kind;  // collision, enter, stay, exit
    std::string other;
    Vec2 normal, point, relativeVelocity;
    // World step count at the time of the call, used to tell whether two hooks came from the same
    // step.
    uint64_t step;
};
using Journal = std::vector<Event>;

// Writes every physics hook of its object into the journal; `action` runs after each.
class Recorder : public Component {
public:
    // The journal is held by reference and is shared by the recorders of a test, so its entries
    // keep the order in which the hooks ran across objects.
    Recorder(Journal& journal, std::function<void(const std::string& kind, Collider2D& other)> action = {})
        : journal_(journal), action_(std::move(action)) {}

    void onCollisionEnter2D(const Collision2D& c) override {
        note("collision", *c.collider, c.normal, c.point, c.relativeVelocity);
    }
    void onTriggerEnter2D(Collider2D& other) override { note("enter", other); }
    void onTriggerStay2D(Collider2D& other) override { note("stay", other); }
    void onTriggerExit2D(Collider2D& other) override { note("exit", other); }

private:
    void note(const char* kind, Collider2D& other, Vec2 n = {}, Vec2 p = {}, Vec2 v = {}) {
        // The entry is written before the action runs, because an action may disable or destroy
        // the very objects whose names are copied here.
        journal_.push_back({object().name(), kind, other.object().name(), n, p, v, PhysicsWorld::current()->stepCount()});
        if (action_) action_(kind, other);
    }
    Journal& journal_;
    std::function<void(const std::string&, Collider2D&)> action_;
};

// Plain pointers to parts of one engine object. They own nothing and must not be followed once the
// engine has freed that object.
struct Ball {
    SceneObject* object;
    Rigidbody2D* body;
    CircleCollider2D* collider;
};

// Test names from the cases' own `name` fields.
struct CaseName {
    template <class T> std::string operator()(const ::testing::TestParamInfo<T>& c) const { return c.param.name; }
};

double angleBetweenDeg(Vec2 a, Vec2 b) {
    // Dot product over the product of the lengths gives the cosine; neither vector may be zero.
    // Rounding can push it just past 1, where acos returns NaN, so it is clamped first.
    double d = (double(a.x) * b.x + double(a.y) * b.y) / (double(a.length()) * b.length());
    return std::acos(std::clamp(d, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
}

class Physics : public TestWorld {
protected:
    Physics() : world(engine().addSubsystem<PhysicsWorld>()) {
        ballLayer = world.layers().define("Ball");
        blockLayer = world.layers().define("Block");
        rayL = world.layers().define("RayTriggerL");
        rayT = world.layers().define("RayTriggerT");
        rayR = world.layers().define("RayTriggerR");
        // Balls pass through one another in these tests. Other layer pairs keep their default
        // until a test changes them.
        world.layers().setIgnoreLayerCollision(ballLayer, ballLayer);
    }

    // Whole fixed steps: a frame of exactly 0.02 s runs one.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine().frame(kStep);
    }
    // Steps until `done` or the limit; returns whether `done` happened.
    bool stepUntil(const std::function<bool()>& done, int limit) {
        // The condition is tested before a step, so one that already holds costs no step. The test
        // after the loop covers the last step taken.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            steps(1);
        }
        return done();
    }

    // There is no Rigidbody2D, so the collider sits on a static body. Layer and position are set
    // before the collider is added.
    SceneObject* box(const std::string& name, Vec2 center, Vec2 size, int layer = 0, SceneObject* parent = nullptr) {
        SceneObject* o = engine().createObject(name, parent);
        o->setLayer(layer);
        o->transform().setPosition(center);
        o->addComponent<BoxCollider2D>(size);
        return o;
    }
    // Like box(), but the collider reports overlaps and does not push anything.
    SceneObject* trigger(const std::string& name, Vec2 center, Vec2 size, int layer = 0) {
        SceneObject* o = engine().createObject(name);
        o->setLayer(layer);
        o->transform().setPosition(center);
        o->addComponent<BoxCollider2D>(size)->setTrigger(true);
        return o;
    }
    // The game's ball: dynamic, bullet, no gravity, no damping, on the Ball layer.
    Ball ball(const std::string& name, Vec2 at) {
        SceneObject* o = engine().createObject(name);
        o->setLayer(ballLayer);
        o->setTag("Ball");
        o->transform().setPosition(at);
        auto* rb = o->addComponent<Rigidbody2D>();
        // The mass is set before the circle exists and must hold whatever the circle's area is;
        // otherwise the launch impulse would not give 15 units/s.
        rb->setMass(kBallMass);
        rb->setGravityScale(0);
        // Box2D sweeps a bullet against other dynamic bodies as well, so a fast ball does not skip
        // past one between two steps.
        rb->setBullet(true);
        auto* c = o->addComponent<CircleCollider2D>(kBallRadius);
        return {o, rb, c};
    }
    // The direction may have any length except zero, since it is normalized. The impulse adds to
    // the velocity the ball has, so the known launch speed holds for a ball at rest.
    void launch(const Ball& b, Vec2 direction) {
        b.body->addForce(direction.normalized() * kLaunchImpulse, ForceMode2D::Impulse);
    }
    // Four 0.5-thick walls around an interior of w x h centred on the origin.
    void closedBox(float w, float h) {
        // A wall's centre lies half a thickness outside the interior: for w = 6 the left wall is
        // centred at -3.25 and its inner face is at -3. The extra 2 * t in length makes the walls
        // overlap at the corners, leaving no gap.
        const float t = 0.5f;
        box("WallL", {-w / 2 - t / 2, 0}, {t, h + 2 * t});
        box("WallR", {w / 2 + t / 2, 0}, {t, h + 2 * t});
        box("WallB", {0, -h / 2 - t / 2}, {w + 2 * t, t});
        box("WallT", {0, h / 2 + t / 2}, {w + 2 * t, t});
    }
    Recorder* record(SceneObject* o, std::function<void(const std::string&, Collider2D&)> action = {}) {
        return o->addComponent<Recorder>(journal, std::move(action));
    }

    // Leaving out the last argument counts contacts with whatever object was met.
    int count(const std::string& who, const std::string& kind, const std::string& other = "") const {
        return static_cast<int>(std::count_if(journal.begin(), journal.end(), [&](const Event& e) {
            return e.who == who && e.kind == kind && (other.empty() || e.other == other);
        }));
    }
    // The pointer leads into the journal's vector, so it is no longer valid once another event is
    // recorded. Returns null if there was no such event.
    const Event* first(const std::string& who, const std::string& kind) const {
        for (const Event& e : journal)
            if (e.who == who && e.kind == kind) return &e;
        return nullptr;
    }
    std::vector<uint64_t> stepsOf(const std::string& who, const std::string& kind) const {
        std::vector<uint64_t> out;
        for (const Event& e : journal)
            if (e.who == who && e.kind == kind) out.push_back(e.step);
        return out;
    }

    PhysicsWorld& world;
    Journal journal;
    int hookCount = 0;
    int ballLayer = -1, blockLayer = -1, rayL = -1, rayT = -1, rayR = -1;
};

}  // namespace

// ---------------------------------------------------------------- ball flight

TEST_F(Physics, OneImpulseGivesTheGameSpeedAndAStraightLine) {
    Ball b = ball("Ball", {0, 0});
    // Becomes (0.6, 0.8), so the expected velocity is (9, 12).
    Vec2 dir = Vec2{3, 4}.normalized();
    launch(b, dir);
    steps(1);
    EXPECT_NEAR(b.body->linearVelocity().length(), kBallSpeed, 1e-3f);
    // Fifty steps of 0.02 s make one second, which is why the same vector serves below as both
    // velocity and position.
    steps(49);  // one second in all
    Vec2 expected = dir * kBallSpeed;
    EXPECT_NEAR(b.body->linearVelocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(b.body->linearVelocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(b.object->transform().position().x, expected.x, 1e-3f) << "the transform follows the body";
    EXPECT_NEAR(b.object->transform().position().y, expected.y, 1e-3f);
    // Exact equality is meant: after a step the transform takes over the body's position without
    // further arithmetic.
    EXPECT_EQ(b.body->position(), b.object->transform().position().xy());
}

struct BounceCase {
    const char* name;
    // GoogleTest finds this function by its name and prints the case's name in place of its raw
    // bytes.
    friend void PrintTo(const BounceCase& c, std::ostream* os) { *os << c.name; }
    bool block;          // a 0.9 block's flat face, else a 0.5-thick wall
    float incidenceDeg;  // from the surface normal
    float speed;
};

// Gives the Physics fixture a BounceCase parameter. The test body runs once per case, and CaseName
// labels the runs.
class MirrorBounce : public Physics, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(MirrorBounce, AngleOutEqualsAngleInAndSpeedIsKept) {
    const BounceCase& p = GetParam();
    // The face looks toward -x, at x = 2.55 for the block and 2.75 for the wall.
    float face = p.block ? 2.55f : 2.75f;
    SceneObject* target = p.block ? box("Target", {3, 0}, {0.9f, 0.9f}, blockLayer) : box("Target", {3, 0}, {0.5f, 60});
    record(target);
    // Aim so that the ball meets the face at y = 0, the middle of a block's face.
    float theta = p.incidenceDeg * kDeg2Rad;
    Vec2 dir{std::cos(theta), std::sin(theta)};
    // The centre travels until the ball's edge touches, so the run stops one radius short of the
    // face: 2.55 - 0.12 = 2.43 for the block.
    float run = face - kBallRadius;
    // Starts low by the height gained on the way. At 45 degrees against the wall the run is 2.63,
    // so the ball starts at y = -2.63 and touches at y = 0.
    Ball b = ball("Ball", {0, -run * std::tan(theta)});
    record(b.object);
    // At game speed the real launch impulse is part of what is tested; the slower case needs its
    // velocity set directly.
    if (p.speed == kBallSpeed)
        launch(b, dir);
    else
        b.body->setLinearVelocity(dir * p.speed);
    Vec2 in = dir * p.speed;

    // 2000 steps are 40 s. The slow ball needs about 3.04 units at 0.5 units/s, roughly 6 s or 304
    // steps.
    ASSERT_TRUE(stepUntil([&] { return count("Ball", "collision") > 0; }, 2000)) << "never reached the face";
    Vec2 out = b.body->linearVelocity();
    // Normal of the face that was hit, pointing back toward the ball. The angle out is measured
    // from it, just as the angle in was.
    Vec2 n{-1, 0};
    EXPECT_NEAR(angleBetweenDeg(out, n), p.incidenceDeg, 0.5) << "angle out";
    EXPECT_NEAR(out.length(), p.speed, p.speed * 0.01f);
    // With this normal reflection turns the sign of x and keeps y: at 45 degrees (10.6, 10.6)
    // becomes (-10.6, 10.6).
    Vec2 mirror = PhysicsWorld::reflect(in, n);
    EXPECT_NEAR(out.x, mirror.x, p.speed * 0.01f);
    EXPECT_NEAR(out.y, mirror.y, p.speed * 0.01f);

    // Each side sees the contact from itself: the normal points from the other toward it.
    const Event* atBall = first("Ball", "collision");
    const Event* atTarget = first("Target", "collision");
    ASSERT_NE(atTarget, nullptr);
    EXPECT_EQ(atBall->other, "Target");
    EXPECT_NEAR(atBall->normal.x, -1, 1e-3f);
    EXPECT_NEAR(atBall->normal.y, 0, 1e-3f);
    EXPECT_NEAR(atTarget->normal.x, 1, 1e-3f);
    EXPECT_NEAR(atBall->relativeVelocity.x, in.x, p.speed * 0.01f) << "velocity as they met, before the bounce";
    EXPECT_NEAR(atBall->relativeVelocity.y, in.y, p.speed * 0.01f);
    EXPECT_NEAR(atTarget->relativeVelocity.x, -in.x, p.speed * 0.01f);
    EXPECT_NEAR(atBall->point.x, face, 0.02f);
    EXPECT_NEAR(atBall->point.y, 0, 0.05f);
    // One contact gives one call on each side, even though the ball may touch for more than a
    // step.
    EXPECT_EQ(count("Ball", "collision"), 1);
    EXPECT_EQ(count("Target", "collision"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, MirrorBounce,
    ::testing::Values(BounceCase{"WallHeadOn", false, 0, kBallSpeed}, BounceCase{"Wall20", false, 20, kBallSpeed},
                      BounceCase{"Wall45", false, 45, kBallSpeed}, BounceCase{"WallGrazing75", false, 75, kBallSpeed},
                      BounceCase{"Block10", true, 10, kBallSpeed}, BounceCase{"Block30", true, 30, kBallSpeed},
                      BounceCase{"Block60", true, 60, kBallSpeed},
                      // Below Box2D's default restitution threshold of 1 unit/s.
                      BounceCase{"SlowBallStillBounces", false, 30, 0.5f}),
    CaseName());

TEST_F(Physics, SpeedStaysConstantOverAMinuteOfBouncingInAClosedBox) {
    closedBox(6, 10);
    Ball b = ball("Ball", {0.3f, -1.1f});
    record(b.object);
    launch(b, rotateDeg({1, 0}, 37.3f));
    steps(1);
    // The lowest and highest speeds seen after any step are kept, so a loss that a later bounce
    // made good would still show.
    float lo = kBallSpeed, hi = kBallSpeed;
    // 3000 steps of 0.02 s are the minute.
    for (int i = 0; i < 3000; ++i) {
        steps(1);
        float s = b.body->linearVelocity().length();
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        Vec2 p = b.body->position();
        // The position is the ball's centre, which inside a 6 x 10 box must stay within 3 and 5 of
        // the origin. The test stops at once, because after an escape the remaining steps say
        // nothing.
        ASSERT_TRUE(std::fabs(p.x) < 3 && std::fabs(p.y) < 5) << "left the box at step " << i << ": " << p.x << ", " << p.y;
    }
    EXPECT_GT(lo, kBallSpeed * 0.99f);
    EXPECT_LT(hi, kBallSpeed * 1.01f);
    // In a minute the ball flies about 900 units, while its centre has only 5.76 units of free
    // width and 9.76 of height, so well over 100 hits are due.
    EXPECT_GT(count("Ball", "collision"), 100) << "it really bounced";
}

TEST_F(Physics, VolleyOf300BallsNeverTouchesItself) {
    const float w = 7, h = 12;
    closedBox(w, h);
    std::vector<Vec2> blocks;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 5; ++col) {
            // Blocks stand 1.2 apart and are 0.9 wide, which leaves gaps of 0.3, enough for a ball
            // of 0.24 to slip between them. Odd rows are shifted by 0.3.
            Vec2 c{-2.4f + 1.2f * static_cast<float>(col) + static_cast<float>(row % 2) * 0.3f,
                   1.0f + 1.2f * static_cast<float>(row)};
            blocks.push_back(c);
            box("Block" + std::to_string(blocks.size()), c, {0.9f, 0.9f}, blockLayer);
        }
    // At y = -5.7 the ball starts clear of the floor at -6 by more than its radius.
    const Vec2 launcher{0.2f, -h / 2 + 0.3f};
    const Vec2 aim = rotateDeg({1, 0}, 71);
    std::vector<Ball> balls;
    balls.reserve(300);
    // Launch time of ball i: 0.035 s apart, so the last one, number 299, leaves at 10.465 s. The
    // loop then runs 3 s more to let it bounce as well.
    auto launchedAt = [](size_t i) { return 0.035 * static_cast<double>(i); };
    double t = 0;
    while (balls.size() < 300 || t < launchedAt(299) + 3) {
        // An inner loop, since more than one launch can fall due in a frame. Those balls start in
        // the same place and overlap completely, which the ignored layer pair has to cope with.
        while (balls.size() < 300 && t >= launchedAt(balls.size())) {
            Ball b = ball("Ball" + std::to_string(balls.size()), launcher);
            record(b.object);
            launch(b, aim);
            balls.push_back(b);
        }
        frames(1);
        t += kFrame;
    }
    int ballToBall = 0, hits = 0;
    for (const Event& e : journal) {
        if (e.kind != "collision") continue;
        ++hits;
        if (e.other.rfind("Ball", 0) == 0) ++ballToBall;
    }
    EXPECT_EQ(ballToBall, 0);
    EXPECT_GT(hits, 300 * 3) << "every ball bounces around";
    for (const Ball& b : balls) {
        Vec2 p = b.body->position();
        float speed = b.body->linearVelocity().length();
        ASSERT_NEAR(speed, kBallSpeed, kBallSpeed * 0.01f) << b.object->name();
        ASSERT_TRUE(std::fabs(p.x) < w / 2 && std::fabs(p.y) < h / 2) << b.object->name() << " tunnelled out";
        // A centre less than 0.45 from a block's centre on both axes lies inside the 0.9 block.
        for (Vec2 c : blocks)
            ASSERT_FALSE(std::fabs(p.x - c.x) < 0.45f && std::fabs(p.y - c.y) < 0.45f) << b.object->name() << " inside a block";
    }
}

TEST_F(Physics, SteadyStepsDoNotAllocate) {
    closedBox(7, 12);
    for (int i = 0; i < 6; ++i) box("Block" + std::to_string(i), {-2.5f + static_cast<float>(i), 2}, {0.9f, 0.9f}, blockLayer);
    SceneObject* zone = trigger("Zone", {0, -2}, {7, 1});
    // Hooks run until the engine is gone (exits on teardown): count into the fixture.
    int& hooks = hookCount;
    // Counts without allocating. A Recorder would copy names and grow the journal, and those
    // allocations would spoil the measurement.
    struct Counter : Component {
        int* n;
        explicit Counter(int* c) : n(c) {}
        void onCollisionEnter2D(const Collision2D&) override { ++*n; }
        void onTriggerEnter2D(Collider2D&) override { ++*n; }
        void onTriggerStay2D(Collider2D&) override { ++*n; }
        void onTriggerExit2D(Collider2D&) override { ++*n; }
    };
    zone->addComponent<Counter>(&hooks);
    for (int i = 0; i < 50; ++i) {
        // The balls start in a row from x = -3 to 2.88, inside walls at 3.5, and their angles run
        // from 20 to about 172 degrees, so they start off upward.
        Ball b = ball("Ball", {-3 + 0.12f * static_cast<float>(i), -5});
        b.object->addComponent<Counter>(&hooks);
        launch(b, rotateDeg({1, 0}, 20 + 3.1f * static_cast<float>(i)));
    }
    steps(200);  // warm up: contacts, Box2D's pools, our buffers
    int before = hooks;
    uint64_t a0 = threadAllocationCount();
    // Steps the physics world directly, so that nothing else an engine frame does is counted.
    for (int i = 0; i < 200; ++i) world.onFixedStep(kStep);
    EXPECT_EQ(threadAllocationCount() - a0, 0u);
    // Guards against an empty result: zero allocations would mean little if no contact or trigger
    // had been handled in those steps.
    EXPECT_GT(hooks - before, 200) << "the steps measured did run hooks";
}

// Box2D's contact pool grows in the step where the live contacts first pass their
// peak. With room per dynamic body, a volley that reaches a new peak takes its
// contacts from room made when the bodies joined; without it the same step allocates.
class ContactRoom : public Physics, public ::testing::WithParamInterface<int> {};

TEST_P(ContactRoom, ANewPeakOfContactsAllocatesOnlyWithoutRoom) {
    if (!countsEveryAllocation()) GTEST_SKIP() << "Box2D's malloc is not counted here";
    const int perBody = GetParam();
    // Set before a ball exists, because the room is made as dynamic bodies join the world.
    world.setContactRoomPerBody(perBody);
    // Blocks 0.9 wide one unit apart; a small ball at a corner where four meet sits in
    // all four blocks' boxes without touching any.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) box("Block", {float(x), float(y)}, {0.9f, 0.9f}, blockLayer);
    constexpr int kBalls = 60;
    std::vector<SceneObject*> balls;
    for (int i = 0; i < kBalls; ++i) {
        SceneObject* o = engine().createObject("Ball");
        o->setLayer(ballLayer);
        // Parking places far outside the grid, whose last blocks end at 11.45, so a parked ball
        // has no contacts.
        o->transform().setPosition(Vec2{50.0f + float(i), 50});
        o->addComponent<Rigidbody2D>()->setGravityScale(0);
        // The gap between blocks is 0.1, so a ball in its middle has 0.05 to each side and a
        // radius of 0.04 touches nothing. Box2D widens the boxes it pairs, which still gives a
        // contact with the four neighbours.
        o->addComponent<CircleCollider2D>(0.04f);
        balls.push_back(o);
    }
    // Twelve blocks in a row have eleven inner corners, so the index wraps after 11: ball 13 goes
    // to (2.5, 1.5).
    auto corner = [](int i) { return Vec2{0.5f + float(i % 11), 0.5f + float(i / 11)}; };
    // Moves balls from..to-1 in or out and takes one step, because contacts are created and
    // removed in a step, not when a transform is set.
    auto place = [&](int from, int to, bool in) {
        for (int i = from; i < to; ++i)
            balls[size_t(i)]->transform().setPosition(in ? corner(i) : Vec2{50.0f + float(i), 50});
        steps(1);
    };
    // The first half in and out again: Box2D's pair and move buffers reach their size.
    place(0, kBalls / 2, true);
    // Thirty balls with four neighbours each make 120 contacts. Exact counts matter, as the test
    // depends on knowing when a new peak is reached.
    ASSERT_EQ(world.contactCount(), 4 * kBalls / 2);
    place(0, kBalls / 2, false);
    ASSERT_EQ(world.contactCount(), 0);
    // The same half back: the old peak. Then the other half: a new one.
    place(0, kBalls / 2, true);
    // The counter covers just the step in which contacts go from 120, reached before, to 240, not
    // reached before.
    const uint64_t before = threadAllocationCount();
    place(kBalls / 2, kBalls, true);
    const uint64_t allocated = threadAllocationCount() - before;
    ASSERT_EQ(world.contactCount(), 4 * kBalls);
    // Sixty balls need four contacts each. A room of 4 per body gives 60 * 4 = 240, exactly the
    // new peak; with 0 the pool has to grow in this step.
    if (perBody >= 4)
        EXPECT_EQ(allocated, 0u);
    else
        EXPECT_GT(allocated, 0u) << "the pool had to grow: this is what the room saves";
}

INSTANTIATE_TEST_SUITE_P(Physics, ContactRoom, ::testing::Values(0, 4, 12));

// Bodies, fixtures and shapes come from the same pool, a chunk of each block size at a
// time: a volley that passes the old peak of balls takes a chunk mid-step unless the
// room was made before it flew.
class BallRoom : public Physics, public ::testing::WithParamInterface<bool> {};

TEST_P(BallRoom, ANewPeakOfBallsJoinsWithoutAllocatingOnlyOnceRoomIsMade) {
    if (!countsEveryAllocation()) GTEST_SKIP() << "Box2D's malloc is not counted here";
    const bool room = GetParam();
    // 65 balls, then 105: the tree (256 nodes), the move buffer (128) and our own lists
    // already hold 105 after the first 65, but a 16 KB chunk holds 85 bodies.
    std::vector<SceneObject*> balls;
    for (int i = 0; i < 105; ++i) {
        SceneObject* o = engine().createObject("Ball");
        o->transform().setPosition(Vec2{3.0f * float(i), 0});
        o->addComponent<Rigidbody2D>()->setGravityScale(0);
        o->addComponent<CircleCollider2D>(0.1f);
        o->setActive(i < 65);
        balls.push_back(o);
    }
    steps(1);
    for (int i = 0; i < 65; ++i) balls[size_t(i)]->setActive(false);
    steps(1);
    if (room) world.makeCircleBodyRoomFor(105);
    const uint64_t before = threadAllocationCount();
    for (SceneObject* b : balls) b->setActive(true);
    world.onFixedStep(kStep);
    const uint64_t allocated = threadAllocationCount() - before;
    ASSERT_EQ(world.bodyCount(), 105);
    if (room)
        EXPECT_EQ(allocated, 0u);
    else
        EXPECT_GT(allocated, 0u) << "the pool had to grow: this is what the room saves";
}

INSTANTIATE_TEST_SUITE_P(Physics, BallRoom, ::testing::Bool());

// ---------------------------------------------------------------- triggers

TEST_F(Physics, TriggerEntersOnceStaysEveryStepAndExitsOnce) {
    SceneObject* zone = trigger("Zone", {4, 0}, {2, 2});
    record(zone);
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    launch(b, {1, 0});
    // Sixty steps carry the ball 18 units, right through the zone between x = 3 and x = 5 and well
    // past it.
    steps(60);

    for (const char* who : {"Zone", "Ball"}) {
        SCOPED_TRACE(who);
        const char* other = std::string(who) == "Zone" ? "Ball" : "Zone";
        EXPECT_EQ(count(who, "enter", other), 1);
        EXPECT_EQ(count(who, "exit", other), 1);
        uint64_t in = first(who, "enter")->step, out = first(who, "exit")->step;
        std::vector<uint64_t> stays = stepsOf(who, "stay");
        // The first stay comes in the same step as the enter and none comes with the exit.
        // Entering at step 10 and leaving at step 17 would give stays 10 to 16, which is 17 - 10 =
        // 7.
        ASSERT_EQ(stays.size(), out - in) << "a stay on every step from the entering one until the exit";
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], in + i);
        // 2 + 2 * 0.12 units of overlap at 0.3 units a step.
        EXPECT_GE(stays.size(), 7u);
        EXPECT_LE(stays.size(), 8u);
    }
    EXPECT_EQ(count("Ball", "collision"), 0);
    EXPECT_NEAR(b.body->linearVelocity().x, kBallSpeed, 1e-3f) << "a trigger does not slow the ball";
    EXPECT_GT(b.body->position().x, 5.2f);
}

// The parameter says whether the moving trigger has a kinematic body or is a plain collider on a
// static one.
class MovingTrigger : public Physics, public ::testing::WithParamInterface<bool> {};

TEST_P(MovingTrigger, FindsABallAtRestWhereItMovedTo) {
    const bool kinematic = GetParam();
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    steps(60);
    // Box2D does not update a contact while both bodies are asleep or static. The ball must really
    // sleep here, or the test would not show that a moved trigger still finds it.
    ASSERT_FALSE(b.body->isAwake()) << "the resting ball fell asleep, as Box2D does";

    SceneObject* pickup = trigger("Pickup", {0, 5}, {1, 1});
    if (kinematic) pickup->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Kinematic);
    record(pickup);
    // The tween ends after 0.3 s of the 0.5 s below, leaving the trigger on the ball for about 0.2
    // s, some ten steps, hence more than five stays.
    doMove(pickup->transform(), {0, 0, 0}, 0.3f);
    step(0.5f);
    EXPECT_EQ(count("Ball", "enter", "Pickup"), 1);
    EXPECT_EQ(count("Pickup", "enter", "Ball"), 1);
    EXPECT_GT(count("Pickup", "stay", "Ball"), 5);

    // A jump this time instead of a tween: the overlap has to end although the trigger never
    // passes through the places between.
    pickup->transform().setPosition({0, -5});
    steps(2);
    EXPECT_EQ(count("Ball", "exit", "Pickup"), 1);
    EXPECT_EQ(count("Pickup", "exit", "Ball"), 1);
    EXPECT_NEAR(b.body->position().y, 0, 1e-6f) << "a trigger never pushes";
}

INSTANTIATE_TEST_SUITE_P(Bodies, MovingTrigger, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& c) {
                             // Readable names for the two runs, since a bool would otherwise label
                             // them by number.
                             return std::string(c.param ? "KinematicRigidbody" : "PlainCollider");
                         });

struct LeaveCase {
    const char* name;
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
    // Ends the overlap in one particular way; it runs between two steps, while ball and zone still
    // touch.
    std::function<void(Engine&, Ball&, SceneObject* zone)> leave;
    // False where the ball is deactivated or destroyed: its own components then get no more hooks,
    // though the zone still has to hear the exit.
    bool ballHears;  // the leaving or staying ball's object gets its own exit
    bool zoneHears;
};

class TriggerSideLeaves : public Physics, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerSideLeaves, EndsTheOverlapWithOneExit) {
    SceneObject* zone = trigger("Zone", {0, 0}, {2, 2});
    record(zone);
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    steps(3);
    ASSERT_EQ(count("Ball", "enter"), 1);
    ASSERT_EQ(count("Zone", "enter"), 1);

    GetParam().leave(engine(), b, zone);
    // Removes the stays of the first three steps so that a stay found later must have come after
    // the overlap ended. Exits are left in, because leave() may already have caused them.
    journal.erase(std::remove_if(journal.begin(), journal.end(), [](const Event& e) { return e.kind == "stay"; }),
                  journal.end());
    steps(5);
    EXPECT_EQ(count("Ball", "exit", "Zone"), GetParam().ballHears ? 1 : 0);
    EXPECT_EQ(count("Zone", "exit", "Ball"), GetParam().zoneHears ? 1 : 0);
    EXPECT_EQ(count("Ball", "stay") + count("Zone", "stay"), 0) << "no stays once it ended";
    // The world must also have forgotten the pair itself, and not just gone silent about it.
    EXPECT_EQ(world.triggerOverlapCount(), 0u);
}

// The ways differ in what remains: a disabled collider keeps its object and hooks. Without its
// Rigidbody2D the ball's collider is static like the zone, and Box2D makes no contact between two
// static bodies.
INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerSideLeaves,
    ::testing::Values(
        LeaveCase{"TriggerColliderDisabled",
                  [](Engine&, Ball&, SceneObject* z) { z->getComponent<BoxCollider2D>()->setEnabled(false); }, true, true},
        LeaveCase{"BallColliderDisabled", [](Engine&, Ball& b, SceneObject*) { b.collider->setEnabled(false); }, true,
                  true},
        LeaveCase{"BallRigidbodyDisabled", [](Engine&, Ball& b, SceneObject*) { b.body->setEnabled(false); }, true,
                  true},
        LeaveCase{"BallDeactivated", [](Engine&, Ball& b, SceneObject*) { b.object->setActive(false); }, false, true},
        LeaveCase{"BallDestroyed", [](Engine& e, Ball& b, SceneObject*) { e.destroy(b.object); }, false, true},
        LeaveCase{"TriggerColliderDestroyed",
                  [](Engine& e, Ball&, SceneObject* z) { e.destroy(z->getComponent<BoxCollider2D>()); }, true, true},
        LeaveCase{"BallMovedAway",
                  [](Engine&, Ball& b, SceneObject*) { b.object->transform().setPosition({10, 0}); }, true, true}),
    CaseName());

// ---------------------------------------------------------------- hooks that change the world

TEST_F(Physics, HooksMayDisableCollidersWhileContactsAreDispatched) {
    // Three balls meet a block in the same step; the block and each ball turn their
    // own collider off in their first hook.
    SceneObject* block = box("Block", {3, 0}, {0.9f, 0.9f}, blockLayer);
    // The block's first hook takes it out while contacts of the same step are still waiting to be
    // handed out; the later ones must not reach it.
    record(block, [block](const std::string&, Collider2D&) { block->getComponent<BoxCollider2D>()->setEnabled(false); });
    std::vector<Ball> balls;
    for (int i = 0; i < 3; ++i) {
        // At y = -0.3, 0 and 0.3 the balls are 0.06 apart and all in front of the block's face,
        // which spans -0.45 to 0.45. Equal start and speed bring them there in the same step.
        Ball b = ball("Ball" + std::to_string(i), {0, -0.3f + 0.3f * static_cast<float>(i)});
        // Copied out so that the hook holds the collider's pointer and not a reference to b, which
        // ends with this pass of the loop.
        CircleCollider2D* own = b.collider;
        record(b.object, [own](const std::string&, Collider2D&) { own->setEnabled(false); });
        launch(b, {1, 0});
        balls.push_back(b);
    }
    steps(30);
    EXPECT_EQ(count("Block", "collision"), 1) << "a disabled collider hears nothing more";
    // The balls still hear the contact from that step even where the block had already been turned
    // off by an earlier one.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(count("Ball" + std::to_string(i), "collision", "Block"), 1);

    box("Wall", {8, 0}, {0.5f, 10});
    Ball late = ball("Late", {0, 0});
    record(late.object);
    launch(late, {1, 0});
    steps(40);
    ASSERT_EQ(count("Late", "collision"), 1);
    EXPECT_EQ(first("Late", "collision")->other, "Wall") << "passes where the disabled block was";
}

TEST_F(Physics, HooksMayDestroyObjectsBetweenStepsOfOneFrame) {
    // A frame of 0.3 s runs fifteen steps before destroyed objects are freed at its end.
    SceneObject* block = box("Block", {3, 0}, {0.9f, 0.9f}, blockLayer);
    Engine& e = engine();
    // The block destroys itself inside its own hook. That works because destroyed objects are
    // freed at the end of the frame, so block and other stay usable until the hook returns.
    record(block, [&e, block](const std::string&, Collider2D& other) {
        e.destroy(block);
        e.destroy(&other.object());
    });
    SceneObject* zone = trigger("Zone", {6, 0}, {1, 2});
    record(zone, [&e](const std::string& kind, Collider2D& other) {
        if (kind == "enter") e.destroy(&other.object());
    });
    box("Wall", {9, 0}, {0.5f, 10});
    // Far enough apart not to meet the block in the same step.
    for (int i = 0; i < 3; ++i) {
        // The balls follow each other 0.9 units apart, which is three steps at 0.3 units each.
        Ball b = ball("Ball" + std::to_string(i), {-0.9f * static_cast<float>(i), 0});
        record(b.object);
        launch(b, {1, 0});
    }
    // Three such frames are 45 steps or 13.5 units, enough for the balls that survive the block to
    // reach the zone and, if nothing stopped them, the wall.
    for (int i = 0; i < 3; ++i) engine().frame(0.3f);

    EXPECT_EQ(count("Block", "collision", "Ball0"), 1);
    // Ball0 hears the contact only if Box2D lists it first: once destroyed, an object
    // gets no more hooks.
    EXPECT_LE(count("Ball0", "collision", "Block"), 1);
    EXPECT_EQ(count("Ball1", "collision", "Block"), 0) << "the destroyed block is out before the next step";
    EXPECT_EQ(count("Ball2", "collision", "Block"), 0);
    EXPECT_EQ(count("Zone", "enter"), 2) << "balls 1 and 2 reach the zone";
    EXPECT_EQ(count("Ball1", "collision", "Wall") + count("Ball2", "collision", "Wall"), 0) << "destroyed in the zone";
    // The exits come although the other side is gone: destroying a ball has to close its overlap
    // on the zone's side.
    EXPECT_EQ(count("Zone", "exit"), 2) << "each destroyed ball ends its overlap";
    EXPECT_EQ(engine().findObject("Block"), nullptr);
    EXPECT_EQ(world.triggerOverlapCount(), 0u);
}

TEST_F(Physics, HooksMayTurnCollidersOffAndOnAgain) {
    // Ball goes right: Off (disables Gate) -> Gate -> On (enables Gate) -> Wall, back -> Gate.
    SceneObject* gate = box("Gate", {4, 0}, {0.9f, 0.9f}, blockLayer);
    record(gate);
    auto* gateCollider = gate->getComponent<BoxCollider2D>();
    // The ball meets this trigger at x = 2, before the gate at x = 4. Its hook touches a collider
    // that is not part of the contact being reported.
    record(trigger("Off", {2, 0}, {0.5f, 2}), [gateCollider](const std::string& kind, Collider2D&) {
        if (kind == "enter") gateCollider->setEnabled(false);
    });
    record(trigger("On", {6, 0}, {0.5f, 2}), [gateCollider](const std::string& kind, Collider2D&) {
        if (kind == "enter") gateCollider->setEnabled(true);
    });
    // Sends the ball back toward the gate after the second trigger has switched it on.
    box("Wall", {8, 0}, {0.5f, 10});
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    launch(b, {1, 0});
    // 24 units of flight. The way to the wall and back to the gate's right face takes about 10.7,
    // so both hits fall well within it.
    steps(80);

    std::vector<std::string> hits;
    for (const Event& e : journal)
        if (e.who == "Ball" && e.kind == "collision") hits.push_back(e.other);
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0], "Wall") << "the gate was off on the way out";
    EXPECT_EQ(hits[1], "Gate") << "and back on for the way back";
    const Event* gateHit = first("Gate", "collision");
    ASSERT_NE(gateHit, nullptr);
    EXPECT_NEAR(gateHit->normal.x, -1, 1e-3f) << "the ball came from the wall side, its right";
}

TEST_F(Physics, AnExitOnlyFollowsAnEnterThatWasHeard) {
    // The zone's enter hook turns the ball's collider off; if the zone hears first (Box2D
    // puts the box first), the ball hears neither the enter nor the exit.
    SceneObject* zone = trigger("Zone", {2, 0}, {1, 1});
    record(zone, [](const std::string& kind, Collider2D& other) {
        if (kind == "enter") other.setEnabled(false);
    });
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    launch(b, {1, 0});
    steps(30);
    EXPECT_EQ(count("Zone", "enter"), 1);
    // The zone heard the enter, so it is owed an exit even though its own hook ended the overlap.
    EXPECT_EQ(count("Zone", "exit"), 1);
    // Compares the two counts instead of naming a number, because which side hears first is
    // Box2D's choice: both are 0 or both are 1.
    EXPECT_EQ(count("Ball", "exit"), count("Ball", "enter"));
    EXPECT_EQ(count("Ball", "stay") + count("Zone", "stay"), 0);
}

TEST_F(Physics, ABallReusedByAHookHearsOnlyItsNewContacts) {
    // Two zones in one place begin with the ball in the same step. The first to hear
    // despawns and respawns the ball, as a pool does; the other zone's contact from that
    // step belonged to the old ball and is dropped: the new one begins on the next step.
    Ball b = ball("Ball", {0, 0});
    record(b.object);
    // Zero means that the respawn has not happened; the first hook to set it makes later ones
    // return early.
    uint64_t respawnedAt = 0;
    std::string respawner;
    for (const char* name : {"ZoneA", "ZoneB"}) {
        // Copied for the lambda, since the loop variable is gone by the time the hook runs. The
        // other captures are locals of the test and live long enough.
        std::string zoneName = name;
        record(trigger(name, {2, 0}, {1, 1}), [&, zoneName](const std::string& kind, Collider2D& other) {
            if (kind != "enter" || respawnedAt) return;
            respawnedAt = world.stepCount();
            respawner = zoneName;
            // Going inactive removes the ball's body and becoming active makes a new one, so
            // contacts already gathered for this step belong to a body that is no more.
            other.object().setActive(false);
            other.object().setActive(true);
            // The new body starts at rest, so it needs its speed again to fly on through the
            // zones.
            other.attachedRigidbody()->setLinearVelocity({kBallSpeed, 0});
        });
    }
    launch(b, {1, 0});
    steps(30);
    ASSERT_NE(respawnedAt, 0u);
    // Which zone hears first is not fixed, so the test works out the other one from what happened.
    std::string otherZone = respawner == "ZoneA" ? "ZoneB" : "ZoneA";
    ASSERT_NE(first(otherZone, "enter"), nullptr);
    EXPECT_EQ(first(otherZone, "enter")->step, respawnedAt + 1);
    EXPECT_EQ(count(otherZone, "enter"), 1);
    for (const Event& e : journal) {
        if (e.who == "Ball") {
            // The ball itself hears nothing in the respawn step, neither from the zone that
            // respawned it nor from the other.
            EXPECT_GT(e.step, respawnedAt) << e.kind << " " << e.other;
        }
    }
    // One for each zone, both begun by the respawned ball; the contacts of its earlier life do not
    // count.
    EXPECT_EQ(count("Ball", "enter"), 2);
    EXPECT_EQ(count("Ball", "exit"), 2);
}

// ---------------------------------------------------------------- transforms and bodies

struct MoveCase {
    const char* name;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
    // Swaps which of the two boxes has a kinematic body, so that both kinds are tried as the one
    // that comes and as the one that goes.
    bool arrivingIsKinematic;  // else the leaving one is kinematic; the other is a plain collider
};

class MovedBodies : public Physics, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedBodies, AreHitWhereTheyAreNotWhereTheyWere) {
    // "Arriving" tweens onto the ball's line, "Leaving" is moved off it by hand.
    SceneObject* arriving = box("Arriving", {5, 4}, {1, 1});
    SceneObject* leaving = box("Leaving", {2.5f, 0}, {1, 1});
    (GetParam().arrivingIsKinematic ? arriving : leaving)
        ->addComponent<Rigidbody2D>()
        ->setBodyType(RigidbodyType2D::Kinematic);
    box("Wall", {10, 0}, {0.5f, 10});
    record(arriving);
    record(leaving);
    steps(5);
    // The tween takes 0.2 s and the step below 0.3 s, so the box has come to rest on the ball's
    // line before the ball exists.
    doMove(arriving->transform(), {5, 0, 0}, 0.2f);
    leaving->transform().setPosition({2.5f, 6});
    step(0.3f);

    Ball b = ball("Ball", {0, 0});
    record(b.object);
    launch(b, {1, 0});
    steps(40);
    const Event* hit = first("Ball", "collision");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->other, "Arriving");
    // The left face of a 1-wide box centred at x = 5. The old place of "Leaving" would have given
    // a hit at x = 2 instead.
    EXPECT_NEAR(hit->point.x, 4.5f, 0.02f);
    EXPECT_EQ(count("Leaving", "collision"), 0);
    EXPECT_LT(b.body->linearVelocity().x, 0) << "bounced back";
}

INSTANTIATE_TEST_SUITE_P(Ways, MovedBodies,
                         ::testing::Values(MoveCase{"KinematicTweened", true}, MoveCase{"PlainTweened", false}),
                         CaseName());

TEST_F(Physics, ARowMovesTheBodiesOfItsChildBlocks) {
    SceneObject* row = engine().createObject("Row");
    row->transform().setPosition({0, 4});
    for (int i = 0; i < 3; ++i) {
        SceneObject* blockObj = box("Block" + std::to_string(i), {}, {0.9f, 0.9f}, blockLayer, row);
        // Placed relative to the row: world x of -1, 0 and 1 at the row's height of 4.
        blockObj->transform().setLocalPosition({-1.0f + static_cast<float>(i), 0, 0});
        record(blockObj);
    }
    steps(2);
    // Only the parent is moved. The blocks' own local positions do not change, so their bodies
    // must follow through the parent chain.
    doMoveY(row->transform(), 2, 0.25f);
    step(0.5f);

    SceneObject* middle = row->find("Block1");
    // Looks at Box2D's own body, because the transform alone would show the right place even if
    // the physics had never been told.
    b2Body* body = middle->getComponent<BoxCollider2D>()->fixture()->GetBody();
    EXPECT_NEAR(body->GetPosition().x, 0, 1e-5f);
    EXPECT_NEAR(body->GetPosition().y, 2, 1e-5f);

    Ball b = ball("Ball", {0, -2});
    record(b.object);
    launch(b, {0, 1});
    steps(30);
    const Event* hit = first("Ball", "collision");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->other, "Block1");
    EXPECT_NEAR(hit->point.y, 2 - 0.45f, 0.02f) << "the block's bottom face where the row is now";
    EXPECT_NEAR(hit->normal.y, -1, 1e-3f);
}

TEST_F(Physics, TeleportingADynamicBodyKeepsItsVelocity) {
    Ball b = ball("Ball", {0, 0});
    launch(b, {1, 0});
    steps(5);
    b.object->transform().setPosition({-3, 2});
    // One step from the new place gives -3 + 15 * 0.02 = -2.7. A velocity derived from the jump
    // would be far larger.
    steps(1);
    EXPECT_NEAR(b.body->position().x, -3 + kBallSpeed * kStep, 1e-4f);
    EXPECT_NEAR(b.body->position().y, 2, 1e-6f);
    EXPECT_NEAR(b.body->linearVelocity().x, kBallSpeed, 1e-4f);
}

TEST_F(Physics, ColliderShapesFollowTheWorldScaleOfTheParentChain) {
    SceneObject* parent = engine().createObject("Parent");
    parent->transform().setLocalScale({2, 0.5f, 1});
    SceneObject* mid = engine().createObject("Mid", parent);
    mid->transform().setLocalScale({-1, 1, 1});  // mirrored: sizes use the magnitude
    SceneObject* circle = engine().createObject("Circle", mid);
    circle->transform().setLocalPosition({0, 10, 0});  // world (0, 5)
    // A circle cannot be stretched, so the larger of the two axis scales counts.
    circle->addComponent<CircleCollider2D>(0.5f);
    SceneObject* boxObj = box("Box", {}, {1, 1}, 0, mid);
    boxObj->transform().setLocalPosition({0, -10, 0});  // world (0, -5)

    // Gives -1 for no hit, a value that no real distance can have.
    auto distance = [&](Vec2 from, Vec2 dir) {
        auto hit = world.raycast(from, dir, 100);
        return hit ? hit->distance : -1.0f;
    };
    // Radius 0.5 * max(|-2|, 0.5) = 1; box 2 x 0.5.
    EXPECT_NEAR(distance({-5, 5}, {1, 0}), 4, 1e-4f);
    EXPECT_NEAR(distance({0, 10}, {0, -1}), 4, 1e-4f);
    EXPECT_NEAR(distance({-5, -5}, {1, 0}), 4, 1e-4f);
    // The box is 0.5 high after scaling and centred at y = -5, so its top face is at -4.75.
    EXPECT_NEAR(distance({0, 0}, {0, -1}), 4.75f, 1e-4f);

    // A scale tween reaches Box2D too: radius 0.5 at (0, 10), box 1 x 1 at (0, -10).
    doScale(parent->transform(), 1, 0.1f);
    // Twice the tween's length, so the scale has reached 1. The children's positions change with
    // it, from 5 to 10 units away from the parent.
    step(0.2f);
    EXPECT_NEAR(distance({-5, 10}, {1, 0}), 4.5f, 1e-4f);
    EXPECT_NEAR(distance({0, 0}, {0, -1}), 9.5f, 1e-4f);
}

// ---------------------------------------------------------------- ray casts

struct RayCase {
    const char* name;
    friend void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }
    std::vector<const char*> layers;  // empty: every layer
    float length;
    const char* expected;  // nullptr: no hit
    // Along the ray in world units; the ray starts at the origin, so it is also the x of the hit
    // point.
    float distance;
};

class Raycasts : public Physics, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Raycasts, PickTheNearestColliderOnAnAllowedLayer) {
    // Along +x from the origin: a disabled block, a trigger, a ball, a block, a wall.
    box("Disabled", {1, 0}, {0.5f, 1}, blockLayer)->getComponent<BoxCollider2D>()->setEnabled(false);
    // Rays hit triggers as well as solid colliders, so without a mask this one hides everything
    // behind it.
    trigger("Aim", {2, 0}, {0.5f, 4}, rayL);
    Ball b = ball("Ball", {3, 0});
    box("Block", {4, 0}, {0.9f, 0.9f}, blockLayer);
    box("Wall", {6, 0}, {0.5f, 10});
    const RayCase& p = GetParam();
    uint32_t mask = Layers::kAll;
    // An empty list keeps the mask that lets every layer through; otherwise the bits of the named
    // layers are joined into a new one.
    if (!p.layers.empty()) {
        mask = 0;
        for (const char* name : p.layers) mask |= Layers::bit(world.layers().nameToLayer(name));
    }
    // The direction is deliberately not of length 1: distances must come out in world units
    // whatever its length.
    auto hit = world.raycast({0, 0}, {2, 0}, p.length, mask);
    if (!p.expected) {
        EXPECT_FALSE(hit.has_value()) << hit->object->name();
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), p.expected);
    EXPECT_NEAR(hit->distance, p.distance, 1e-4f);
    EXPECT_NEAR(hit->point.x, p.distance, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-5f);
    // Share of the whole ray: for the trigger 1.75 / 20 = 0.0875.
    EXPECT_NEAR(hit->fraction, p.distance / p.length, 1e-5f);
    // Of the five objects only the ball has a Rigidbody2D; hits on the others must report none.
    EXPECT_EQ(hit->rigidbody, std::string(p.expected) == "Ball" ? b.body : nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, Raycasts,
    ::testing::Values(RayCase{"AllHitsTheTriggerFirst", {}, 20, "Aim", 1.75f},
                      RayCase{"BlockSkipsTheDisabledOne", {"Block"}, 20, "Block", 3.55f},
                      RayCase{"BallLayer", {"Ball"}, 20, "Ball", 3 - kBallRadius},
                      RayCase{"DefaultIsTheWall", {"Default"}, 20, "Wall", 5.75f},
                      RayCase{"NearestOfTwoLayers", {"Default", "Block"}, 20, "Block", 3.55f},
                      RayCase{"TooShort", {"Block"}, 3.5f, nullptr, 0},
                      RayCase{"LayerWithNothing", {"RayTriggerT"}, 20, nullptr, 0}),
    CaseName());

TEST_F(Physics, RaycastNormalsFaceTheRayAndObjectsAreSeenWhereTheyAreNow) {
    SceneObject* top = box("Top", {0, 5}, {4, 0.5f}, rayT);
    box("Right", {5, 0}, {0.5f, 4}, rayR);
    // Diagonal rays meet each face with that face's own normal.
    auto up = world.raycast({0, 0}, {0.3f, 1}, 20, world.layers().maskOf({"RayTriggerT"}));
    ASSERT_TRUE(up.has_value());
    EXPECT_NEAR(up->normal.y, -1, 1e-5f);
    EXPECT_NEAR(up->point.y, 4.75f, 1e-4f);
    // A name that no layer has adds nothing to the mask and does not spoil the others.
    auto right = world.raycast({0, 0}, {1, 0.3f}, 20, world.layers().maskOf({"RayTriggerR", "Unknown"}));
    ASSERT_TRUE(right.has_value());
    EXPECT_EQ(right->object->name(), "Right");
    EXPECT_NEAR(right->normal.x, -1, 1e-5f);
    // The face is at x = 5 - 0.25 = 4.75, and the ray rises 0.3 per unit of x.
    EXPECT_NEAR(right->point.y, 4.75f * 0.3f, 1e-4f);
    Vec2 in = Vec2{1, 0.3f}.normalized();
    Vec2 bounced = PhysicsWorld::reflect(in, right->normal);
    EXPECT_NEAR(bounced.x, -in.x, 1e-6f);
    EXPECT_NEAR(bounced.y, in.y, 1e-6f);

    // Moved in this frame, before any step: the ray sees the new place.
    top->transform().setPosition({0, 3});
    // No step lies between the move and this ray, so raycast has to bring changed transforms into
    // Box2D by itself. The lower face is now at 3 - 0.25 = 2.75.
    auto moved = world.raycast({0, 0}, {0, 1}, 20);
    ASSERT_TRUE(moved.has_value());
    EXPECT_NEAR(moved->distance, 2.75f, 1e-4f);

    EXPECT_FALSE(world.raycast({0, 0}, {0, 0}, 20).has_value()) << "no direction";
    EXPECT_FALSE(world.raycast({0, 0}, {0, 1}, 0).has_value()) << "no length";
}

// A ray after a step sees each of these changes, though Box2D only takes them at the
// next step.
TEST_F(Physics, ARayAfterAStepSeesEveryWayABodyCanHaveMoved) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& parent, SceneObject& block, Ball& ball)> change;
        float distance;  // from the ray's origin, straight up
    };
    const float r = kBallRadius;
    const Case cases[] = {
        {"nothing: the block", [](SceneObject&, SceneObject&, Ball&) {}, 4.75f},
        {"its parent moved", [](SceneObject& p, SceneObject&, Ball&) { p.transform().translate({0, -1, 0}); }, 3.75f},
        {"scaled", [](SceneObject&, SceneObject& b, Ball&) { b.transform().setLocalScale({1, 3, 1}); }, 4.25f},
        {"moved, then read by someone",
         [](SceneObject&, SceneObject& b, Ball&) {
             b.transform().setLocalPosition({0, 3, 0});
             (void)b.transform().position();
         },
         2.75f},
        {"joined", [this](SceneObject& p, SceneObject&, Ball&) { box("Late", {p.transform().position().x, 2}, {1, 0.5f}, blockLayer); }, 1.75f},
        {"a ball moved after the step wrote it back",
         [](SceneObject& p, SceneObject&, Ball& ball) { ball.object->transform().setPosition({p.transform().position().x, 1, 0}); },
         1 - r},
    };
    const uint32_t mask = world.layers().maskOf({"Block"});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const float x = 10.0f * static_cast<float>(i);
        SceneObject* parent = engine().createObject("Row");
        parent->transform().setPosition({x, 0, 0});
        SceneObject* block = box("Block", {x, 5}, {1, 0.5f}, blockLayer, parent);
        // Below the ray's origin, rising slowly: the step writes it back.
        Ball b = ball("Ball", {x, -2});
        b.object->setLayer(blockLayer);
        b.body->setLinearVelocity({0, 0.5f});
        ASSERT_TRUE(world.raycast({x, 0}, {0, 1}, 20, mask).has_value());
        steps(1);
        const b2Body* body = block->getComponent<BoxCollider2D>()->fixture()->GetBody();
        const b2Vec2 stepped = body->GetPosition();
        c.change(*parent, *block, b);
        auto hit = world.raycast({x, 0}, {0, 1}, 20, mask);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        // Box2D keeps it where the step left it: moving it now would reorder the broad
        // phase, and so the contacts the next step finds, by when rays were cast.
        EXPECT_EQ(body->GetPosition().x, stepped.x);
        EXPECT_EQ(body->GetPosition().y, stepped.y);
        engine().destroy(parent);
        engine().destroy(b.object);
        steps(1);
    }
}

// ---------------------------------------------------------------- layers

TEST_F(Physics, LayersHaveNamesAndMasks) {
    Layers& l = world.layers();
    EXPECT_EQ(l.nameToLayer("Default"), 0);
    EXPECT_EQ(l.layerToName(ballLayer), "Ball");
    // Lets separate pieces of code define the same layer without taking up a second one.
    EXPECT_EQ(l.define("Ball"), ballLayer) << "defining a name twice keeps its layer";
    EXPECT_EQ(l.nameToLayer("Nope"), -1);
    EXPECT_EQ(l.layerToName(40), "");
    EXPECT_EQ(l.maskOf({"Ball", "Block", "Nope"}), Layers::bit(ballLayer) | Layers::bit(blockLayer));
    // This form asks for a fixed index and reports whether it got it, whereas the form with a name
    // alone picks an index and returns it.
    EXPECT_TRUE(l.define(31, "Top"));
    EXPECT_FALSE(l.define(30, "Top")) << "a name belongs to one layer";
    // Asks for more names than there are free layers, since several are already taken, so
    // afterwards none is left.
    for (int i = 0; i < Layers::kCount; ++i) l.define("L" + std::to_string(i));
    EXPECT_EQ(l.define("OneTooMany"), -1);
    // Filling up the rest must not have renamed the layer that was given a fixed index.
    EXPECT_EQ(l.nameToLayer("Top"), 31);
}

struct MatrixCase {
    const char* name;
    friend void PrintTo(const MatrixCase& c, std::ostream* os) { *os << c.name; }
    bool sameLayer;  // both balls on Ball (which ignores itself), else Ball and Block
    bool ignoreBallBlock;
    bool collide;
};

class CollisionMatrix : public Physics, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CollisionMatrix, DecidesWhichBodiesMeet) {
    const MatrixCase& p = GetParam();
    // Set in every case, so the outcome does not depend on the default for this pair.
    world.layers().setIgnoreLayerCollision(ballLayer, blockLayer, p.ignoreBallBlock);
    Ball a = ball("A", {-1, 0});
    Ball b = ball("B", {1, 0});
    // Changes the layer of a ball whose collider already exists, so the change has to reach Box2D
    // as well.
    if (!p.sameLayer) b.object->setLayer(blockLayer);
    record(a.object);
    // The balls close in at 10 units/s over a gap of 2 - 0.24 = 1.76, so they meet after about
    // nine of the 40 steps.
    a.body->setLinearVelocity({5, 0});
    b.body->setLinearVelocity({-5, 0});
    steps(40);
    EXPECT_EQ(count("A", "collision", "B"), p.collide ? 1 : 0);
    // With equal masses a meeting turns A around; if the pair is ignored, A simply flies on to the
    // right.
    EXPECT_EQ(a.body->linearVelocity().x < 0, p.collide);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CollisionMatrix,
                         ::testing::Values(MatrixCase{"BallsIgnoreBalls", true, false, false},
                                           MatrixCase{"BallMeetsBlockLayer", false, false, true},
                                           MatrixCase{"IgnoredPair", false, true, false}),
                         CaseName());

TEST_F(Physics, MatrixAndLayerChangesApplyToTouchingBodies) {
    // Two overlapping bodies on layers that ignore each other start colliding when the
    // matrix (or a layer) changes, without moving apart first.
    SceneObject* zone = trigger("Zone", {0, 0}, {2, 2}, blockLayer);
    record(zone);
    world.layers().setIgnoreLayerCollision(ballLayer, blockLayer, true);
    Ball b = ball("Ball", {0, 0});
    // At 0.0002 units a step the ball stays inside the zone for the whole test, so enter and exit
    // can come only from the layer changes.
    b.body->setLinearVelocity({0.01f, 0});
    steps(3);
    EXPECT_EQ(count("Zone", "enter"), 0);
    world.layers().setIgnoreLayerCollision(ballLayer, blockLayer, false);
    steps(3);
    EXPECT_EQ(count("Zone", "enter"), 1);
    // Changes the zone's layer and not the matrix: the two still overlap, yet the pair is now one
    // that ignores itself.
    zone->setLayer(ballLayer);  // Ball ignores Ball
    steps(3);
    EXPECT_EQ(count("Zone", "exit"), 1);
}

// ---------------------------------------------------------------- activation and bodies

TEST_F(Physics, OnlyActiveEnabledCollidersAreInTheWorld) {
    SceneObject* parent = engine().createObject("Parent");
    parent->setActive(false);
    SceneObject* target = box("Target", {3, 0}, {1, 1}, 0, parent);
    auto* collider = target->getComponent<BoxCollider2D>();
    auto hits = [&] { return world.raycast({0, 0}, {1, 0}, 10).has_value(); };
    EXPECT_FALSE(hits()) << "inactive parent";
    EXPECT_EQ(world.bodyCount(), 0);
    parent->setActive(true);
    EXPECT_TRUE(hits());
    // A collider without a Rigidbody2D has a static body of its own, which comes and goes with the
    // collider's active state.
    EXPECT_EQ(world.bodyCount(), 1);
    collider->setEnabled(false);
    EXPECT_FALSE(hits());
    EXPECT_EQ(world.bodyCount(), 0);
    collider->setEnabled(true);
    EXPECT_TRUE(hits());
    engine().destroy(target);
    // Destroyed objects are freed at the end of a frame, so one frame passes before the world is
    // examined.
    frames(1);
    EXPECT_FALSE(hits());
    EXPECT_EQ(world.bodyCount(), 0);
}

TEST_F(Physics, ARigidbodyCarriesTheCollidersOfItsObject) {
    // Collider first, body added later: the collider moves onto the body and with it.
    SceneObject* o = engine().createObject("Mover");
    auto* collider = o->addComponent<CircleCollider2D>(0.5f);
    // Good for the check below only: once the Rigidbody2D is added the collider moves to another
    // body, and this one goes away, as the body count of 1 shows.
    b2Body* staticBody = collider->fixture()->GetBody();
    EXPECT_EQ(staticBody->GetType(), b2_staticBody);
    auto* rb = o->addComponent<Rigidbody2D>();
    rb->setGravityScale(0);
    rb->setMass(2);
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    EXPECT_EQ(collider->fixture()->GetBody(), rb->body());
    EXPECT_NEAR(rb->body()->GetMass(), 2, 1e-6f) << "the asked mass, whatever the shape's area";
    EXPECT_EQ(world.bodyCount(), 1);

    rb->setLinearVelocity({5, 0});
    // One second at 5 units/s, so the left edge of the circle is found at 5 - 0.5 = 4.5.
    steps(50);
    auto hit = world.raycast({-10, 0}, {1, 0}, 30);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.x, 5 - 0.5f, 1e-3f);

    // A disabled body leaves the collider behind as a plain, static one where it was.
    rb->setEnabled(false);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    EXPECT_EQ(collider->fixture()->GetBody()->GetType(), b2_staticBody);
    // These steps show that the former velocity does not carry the object on while its body is
    // off.
    steps(5);
    EXPECT_NEAR(o->transform().position().x, 5, 1e-3f);

    // Enabled again, the body starts at rest: a pooled ball keeps no old velocity.
    rb->setEnabled(true);
    EXPECT_EQ(rb->linearVelocity(), Vec2{});
    steps(5);
    EXPECT_NEAR(o->transform().position().x, 5, 1e-3f);
}

TEST_F(Physics, ForcesAndImpulsesInTheWorldAndTheBodyFrame) {
    Ball b = ball("Ball", {0, 0});
    b.object->transform().setRotation(90);  // its own +x points along world +y
    // Given in the ball's own frame. Turned by 90 degrees, the push along its x axis becomes one
    // along world y, with the usual 1.2 / 0.08 = 15 units/s.
    b.body->addRelativeForce({kLaunchImpulse, 0}, ForceMode2D::Impulse);
    steps(1);
    EXPECT_NEAR(b.body->linearVelocity().x, 0, 1e-4f);
    EXPECT_NEAR(b.body->linearVelocity().y, kBallSpeed, 1e-4f);

    // A force acts over one step: dv = F / m * dt.
    b.body->addForce({kBallMass * 50, 0});
    steps(1);
    EXPECT_NEAR(b.body->linearVelocity().x, 50 * kStep, 1e-4f);
    steps(1);
    EXPECT_NEAR(b.body->linearVelocity().x, 50 * kStep, 1e-4f) << "and is gone after it";

    // Gravity only for bodies that ask for it.
    world.setGravity({0, -10});
    Ball falling = ball("Falling", {5, 0});
    falling.body->setGravityScale(1);
    // One second of gravity at 10 gives a speed of 10 downward. The first ball has gravity scale 0
    // and keeps its speed.
    steps(50);
    EXPECT_NEAR(falling.body->linearVelocity().y, -10, 1e-3f);
    EXPECT_NEAR(b.body->linearVelocity().y, kBallSpeed, 1e-4f);
}

TEST_F(Physics, AnInterpolatedBodyIsDrawnBetweenItsLastTwoStepsAndReadAtTheLast) {
    Ball b = ball("Ball", {0, 0});
    b.body->setInterpolate(true);
    launch(b, {1, 0});
    steps(1);
    float lastDrawn = b.object->transform().drawPosition().x;
    for (int i = 0; i < 60; ++i) {
        // Frames of 1/60 s are shorter than the 0.02 s step, so 60 frames hold about 50 steps and
        // some frames run none. Those are the ones where drawing must move although physics does
        // not.
        engine().frame(1.0f / 60);
        const Vec2 now = b.body->position();
        // Works backward by one step's travel of 0.3, which is right only because nothing is in
        // the ball's way.
        const float prev = now.x - kBallSpeed * kStep;  // straight on at constant speed
        const float drawn = b.object->transform().drawPosition().x;
        const float at = engine().timeState().fixedStepFraction;
        ASSERT_GE(drawn, prev - 1e-4f) << i;
        ASSERT_LE(drawn, now.x + 1e-4f) << i;
        // Halfway between two steps the ball is drawn 0.15 behind its physics position; drawing
        // always trails it by up to one step.
        ASSERT_NEAR(drawn, prev + (now.x - prev) * at, 1e-4f) << i;
        EXPECT_EQ(b.object->transform().position().x, now.x) << "game code reads the physics state";
        // Smooth: the same move every frame, though steps come at 50 a second.
        ASSERT_NEAR(drawn - lastDrawn, kBallSpeed / 60, 1e-3f) << i;
        lastDrawn = drawn;
    }
    // Moved by game code: drawn where it was put, until it flies on from there.
    b.object->transform().setPosition({-2, 1, 0});
    engine().frame(0.001f);
    // Without a fresh start from the new place, the ball would be drawn somewhere on the line
    // between the old position and this one.
    EXPECT_EQ(b.object->transform().drawPosition().x, -2);
    EXPECT_EQ(b.object->transform().drawPosition().y, 1);
    b.body->setInterpolate(false);
    engine().frame(1.0f / 60);
    EXPECT_EQ(b.object->transform().drawPosition().x, b.object->transform().position().x);
}

TEST_F(Physics, ABodyThatJoinsPartwayThroughAStepMovesOnlyForTheRestOfItAndStillCollides) {
    struct Case {
        // How much of the next step the ball takes part in: 0.02 is the whole step and 0 none of
        // it.
        float seconds;
        float wallX;  // inner face of a wall ahead, 0: none
    };
    for (Case c : {Case{0.02f, 0}, Case{0.013f, 0}, Case{0.005f, 0}, Case{0, 0}, Case{0.02f, 0.2f}, Case{0.01f, 0.16f}}) {
        SCOPED_TRACE(std::to_string(c.seconds) + " " + std::to_string(c.wallX));
        // The wall is 1 thick, so a centre half a unit further on puts its inner face exactly at
        // wallX.
        SceneObject* wall = c.wallX > 0 ? box("Wall", {c.wallX + 0.5f, 0}, {1, 4}) : nullptr;
        Ball b = ball("Ball", {0, 0});
        record(b.object);
        b.body->setInterpolate(true);
        launch(b, {1, 0});
        // Applies to the next step alone; the step after it is expected to be a full one again.
        b.body->flyPartOfNextStep(c.seconds);
        steps(1);
        if (!wall) {
            // For 0.013 s that is 15 * 0.013 = 0.195 units. With 0 the ball stays where it is but
            // still has its full speed afterwards.
            EXPECT_NEAR(b.body->position().x, kBallSpeed * c.seconds, 1e-4f);
            EXPECT_NEAR(b.body->linearVelocity().x, kBallSpeed, 1e-3f) << "at its own speed after";
        } else {
            // It would have gone 0.3 into the wall: it bounced off it instead.
            EXPECT_LE(b.body->position().x, c.wallX - kBallRadius + 0.01f);
            EXPECT_NEAR(b.body->linearVelocity().x, -kBallSpeed, 1e-3f);
            EXPECT_EQ(count("Ball", "collision", "Wall"), 1);
        }
        steps(1);
        // The magnitude is compared because the ball flies left after a wall and right without
        // one.
        EXPECT_NEAR(std::fabs(b.body->linearVelocity().x), kBallSpeed, 1e-3f) << "the next step is whole";
        engine().destroy(b.object);
        if (wall) engine().destroy(wall);
        // The cases share one world and reuse the names "Ball" and "Wall", so an old entry would
        // be counted again in the next case. The step after it lets the destroyed objects be freed
        // first.
        journal.clear();
        steps(1);
    }
}

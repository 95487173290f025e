// Frames only when something changes: what the engine asks of the next frame (its
// clocks, and what moves on its own), and a picture drawn only when it differs from
// the one on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/core/TransformTweens.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Matched with EXPECT_EQ wherever it is expected, so an idle engine has to report exactly this
// value and not merely a long wait.
constexpr double kNever = FrameDemand::kNever;

// Adds nothing to Component. It exists so that a test object has something to call startCo on.
class Host : public Component {};

Co waitGame(float s) { co_await wait(s); }
Co waitReal(float s) { co_await waitRealtime(s); }
// The condition never comes true, so the sequence has to be asked again on each frame and the
// expected demand is 0.
Co poll() { co_await until([] { return false; }); }

}  // namespace

TEST(FrameDemand, TheEngineAsksForAFrameOnlyAsSoonAsSomethingWillChange) {
    struct Case {
        const char* what;
        // Game-time work is converted to real seconds by this factor: a 1.5 s wait at 0.5 takes
        // 1.5 / 0.5 = 3 real seconds, and at 0 it never ends, hence kNever. Work on the real-time
        // clock ignores it, so the 0.8 s real-time wait stays 0.8 even at 0.
        float timeScale;
        std::function<void(Engine&, SceneObject&)> setUp;
        double expected;  // real seconds after one frame
    };
    const std::vector<Case> cases = {
        {"nothing", 1, [](Engine&, SceneObject&) {}, kNever},
        {"a tween", 1, [](Engine&, SceneObject& o) { doLocalRotate(o.transform(), 90, 1); }, 0},
        {"a tween's delay", 1, [](Engine&, SceneObject& o) { doLocalRotate(o.transform(), 90, 1).setDelay(2); }, 2},
        {"a stepped tween", 1,
         [](Engine&, SceneObject& o) { doLocalRotate(o.transform(), 90, 10).setStep(0.25f); }, 0.25},
        {"a game-time tween, the clock stopped", 0,
         [](Engine&, SceneObject& o) { doLocalRotate(o.transform(), 90, 1); }, kNever},
        {"a real-time tween, the clock stopped", 0,
         [](Engine&, SceneObject& o) { doLocalRotate(o.transform(), 90, 1).setUpdate(true); }, 0},
        {"a timed wait", 1, [](Engine&, SceneObject& o) { o.getComponent<Host>()->startCo(waitGame(1.5f)); }, 1.5},
        {"a timed wait at half speed", 0.5f,
         [](Engine&, SceneObject& o) { o.getComponent<Host>()->startCo(waitGame(1.5f)); }, 3},
        {"a timed wait, the clock stopped", 0,
         [](Engine&, SceneObject& o) { o.getComponent<Host>()->startCo(waitGame(1.5f)); }, kNever},
        {"a real-time wait, the clock stopped", 0,
         [](Engine&, SceneObject& o) { o.getComponent<Host>()->startCo(waitReal(0.8f)); }, 0.8},
        {"a sequence polling every frame", 1,
         [](Engine&, SceneObject& o) { o.getComponent<Host>()->startCo(poll()); }, 0},
        {"a delayed destruction", 1, [](Engine& e, SceneObject& o) { e.destroy(&o, 2); }, 2},
        {"particles", 1,
         [](Engine& e, SceneObject&) { e.createObject("Sparks")->addComponent<ParticleSystem>()->play(); }, 0},
        {"a body in flight", 1,
         [](Engine& e, SceneObject&) {
             auto* ball = e.createObject("Ball");
             ball->addComponent<Rigidbody2D>()->setLinearVelocity({0, 3});
             ball->addComponent<CircleCollider2D>(0.1f);
         },
         0},
        {"a body in flight, the clock stopped", 0,
         [](Engine& e, SceneObject&) {
             // The same ball as in the case before. Only the time scale differs, which shows that
             // a moving body asks for frames only while game time runs.
             auto* ball = e.createObject("Ball");
             ball->addComponent<Rigidbody2D>()->setLinearVelocity({0, 3});
             ball->addComponent<CircleCollider2D>(0.1f);
         },
         kNever},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine e(1);
        // Without this the manager moves stepped tweens smoothly, and the "a stepped tween" case
        // would ask for every frame instead of waiting 0.25 s.
        e.tweens().useSteps(true);
        e.addSubsystem<PhysicsWorld>();
        SceneObject* o = e.createObject("Host");
        o->addComponent<Host>();
        e.timeState().timeScale = c.timeScale;
        c.setUp(e, *o);
        // Two frames use up at most 2/60, about 0.033 s, of a countdown. The 0.05 tolerance below
        // covers that, so a 1.5 s wait may read about 1.47.
        e.frame(kFrame);
        e.frame(kFrame);
        const double got = e.demand().seconds();
        if (c.expected == kNever)
            EXPECT_EQ(got, kNever);
        else
            EXPECT_NEAR(got, c.expected, 0.05);
    }
}

TEST(FrameDemand, AFinishedTweenOrSequenceAsksForNothingMore) {
    Engine e(1);
    SceneObject* o = e.createObject("Host");
    o->addComponent<Host>()->startCo(waitGame(0.1f));
    doLocalRotate(o->transform(), 90, 0.1f);
    // Twelve frames are 0.2 s, twice the length of the wait and the tween, so both have ended with
    // frames to spare before the demand is read.
    for (int i = 0; i < 12; ++i) e.frame(kFrame);
    EXPECT_EQ(e.demand().seconds(), kNever);
}

TEST(TweenSteps, ASteppedTweenMovesAStepAtATimeWhereTheManagerUsesSteps) {
    for (const bool steps : {true, false}) {
        SCOPED_TRACE(steps ? "steps" : "smooth");
        Engine e(1);
        e.tweens().useSteps(steps);
        SceneObject* o = e.createObject("Rays");
        doLocalRotate(o->transform(), 360, 3.6f, RotateMode::FullTurn).setStep(0.36f);  // 36 degrees a step
        // Runs the clock forward to the given time and never back, so calls must come in rising
        // order. The 1e-4 slack stops rounding in the summed 0.01 s frames from adding one frame
        // too many.
        auto at = [&](float seconds) {
            while (e.timeState().time < seconds - 1e-4) e.frame(0.01f);
            return o->transform().localRotation();
        };
        // The turn runs at 360 / 3.6 = 100 degrees a second. Stepped, 0.30 s is before the first
        // step at 0.36 and gives 0, 0.50 s is past one step and gives 36, and 0.75 s is past two
        // and gives 72. The smooth values sit one 0.01 s frame, or 1 degree, behind the clock, and
        // the tolerance allows a frame either way.
        EXPECT_NEAR(at(0.30f), steps ? 0 : 29, 1.1);
        EXPECT_NEAR(at(0.50f), steps ? 36 : 49, 1.1);
        EXPECT_NEAR(at(0.75f), steps ? 72 : 74, 1.1);
        e.frame(0.01f);
        // At about 0.76 s the stepped tween is between its steps at 0.72 and 1.08, so some waiting
        // time is left.
        EXPECT_EQ(e.demand().seconds() > 0, steps) << "smooth, it asks for every frame";
    }
}

TEST(TweenSteps, SteppedTweensStartedApartShareTheirFrames) {
    // A loop that sleeps as long as the engine lets it, waking a little late as a
    // display's refresh does.
    Engine e(1);
    e.tweens().useSteps(true);
    SceneObject* a = e.createObject("Rays");
    SceneObject* b = e.createObject("Pulse");
    SceneObject* c = e.createObject("Glow");
    // The cap of 0.2 s keeps a long or endless demand from becoming one huge frame. The added
    // 0.002 s is the late wake-up, and it also moves time on when the demand is 0.
    auto sleepOnce = [&e] { e.frame(static_cast<float>(std::min(e.demand().seconds(), 0.2)) + 0.002f); };
    doLocalRotate(a->transform(), 360, 3.6f, RotateMode::FullTurn).setLoops(-1).setStep(0.1f);
    while (e.timeState().time < 0.037) e.frame(0.01f);
    // Starts at about 0.04 s and the next tween at about 0.07 s, so the three start times do not
    // fall on a common 0.05 s grid by themselves.
    doLocalRotate(b->transform(), 360, 3.6f, RotateMode::FullTurn).setLoops(-1).setStep(0.1f);
    while (e.timeState().time < 0.061) e.frame(0.01f);
    doLocalRotate(c->transform(), 360, 3.6f, RotateMode::FullTurn).setLoops(-1).setStep(0.05f);  // twice as often
    const double from = e.timeState().time;
    // The measured span ends near 2.07 s, inside the first 3.6 s turn, so the angles can be
    // subtracted without handling a wrap at the loop.
    const float aFrom = a->transform().localRotation(), bFrom = b->transform().localRotation();
    int frames = 0;
    while (e.timeState().time < from + 2) {
        sleepOnce();
        ++frames;
    }
    // Two seconds hold 2 / 0.05 = 40 shared lines, with 2 frames to spare. Tweens that each kept
    // their own phase would need about 20 + 20 + 40 = 80.
    EXPECT_LE(frames, 42) << "the 0.05 s lines alone, not each tween's own";
    // Each still turns at its rate: 200 degrees in 2 s, a step either way.
    EXPECT_NEAR(a->transform().localRotation() - aFrom, 200, 10.5);
    // One 0.1 s step at 100 degrees a second is 10 degrees, so 10.5 allows one step more or less
    // at the ends of the span.
    EXPECT_NEAR(b->transform().localRotation() - bFrom, 200, 10.5);
}

namespace {

// A small scene with a camera, a sprite and a number, drawn by a headless renderer whose count of
// drawn frames shows whether a frame was really painted or skipped.
class Drawing : public TestWorld {
protected:
    HeadlessRenderer* headless = nullptr;
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;
    SpriteRenderer* block = nullptr;
    TextMesh* label = nullptr;

    void SetUp() override {
        auto r = std::make_unique<HeadlessRenderer>(1080, 1920);
        // Taken before the unique_ptr is moved into the render system, because r can no longer be
        // used after that. The raw pointer owns nothing.
        headless = r.get();
        rs = &engine().addSubsystem<RenderSystem>(std::move(r));
        cam = object("Camera")->addComponent<Camera>();
        cam->setOrthographicSize(9.6f);
        SpriteRef sprite = std::make_shared<Sprite>(Sprite{"s", 1, {0, 0, 64, 64}, 100, {0.5f, 0.5f}, {}});
        block = object("Block")->addComponent<SpriteRenderer>(sprite);
        label = object("Label")->addComponent<TextMesh>();
        label->setNumber(3);
    }
};

}  // namespace

TEST_F(Drawing, AFrameIsDrawnOnlyWhenItsPictureChanges) {
    frames(2);
    // Two frames ran but only the first was painted: the second had the same picture and was
    // skipped.
    ASSERT_EQ(headless->framesDrawn(), 1);
    EXPECT_EQ(engine().demand().seconds(), kNever) << "a still picture asks for no frame";

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The order matters, because each change starts from the state the earlier ones left. The
    // block must be hidden before it can be shown again, and the number goes from the 3 of SetUp
    // to 4. The last entry changes nothing in the scene; it only makes the picture on screen count
    // as lost.
    const std::vector<Change> changes = {
        {"a move", [&] { block->transform().setPosition({0.5f, 0, 0}); }},
        {"a colour", [&] { block->setColor(Color::rgb(0xff0000)); }},
        {"a text", [&] { label->setNumber(4); }},
        {"an object hidden", [&] { block->object().setActive(false); }},
        {"an object shown again", [&] { block->object().setActive(true); }},
        {"the camera's background", [&] { cam->setBackgroundColor(Color::rgb(0x123456)); }},
        {"the picture lost (an uncovered window)", [&] { rs->invalidate(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Read afresh for each change, so a case checks its own single drawing whatever the
        // earlier cases added.
        const int before = headless->framesDrawn();
        c.make();
        frames(1);
        EXPECT_EQ(headless->framesDrawn(), before + 1);
        EXPECT_EQ(engine().demand().seconds(), 0) << "what changed may go on changing";
        // Three more frames without a change must add no drawing.
        frames(3);
        EXPECT_EQ(headless->framesDrawn(), before + 1) << "then it holds still";
    }
}

TEST_F(Drawing, APictureTakenOnRequestIsDrawnAndTheNextChangeStillShows) {
    frames(1);
    // Draws although nothing has changed since the frame before, so the count goes up without any
    // difference in the picture.
    rs->drawFrame();
    EXPECT_EQ(headless->framesDrawn(), 2);
    frames(1);  // the requested picture's fingerprint is not known: drawn once more
    block->setColor(Color::rgb(0x00ff00));
    frames(1);
    // One for the first frame, one on request, one drawn again after the request, and one for the
    // new colour.
    EXPECT_EQ(headless->framesDrawn(), 4);
}

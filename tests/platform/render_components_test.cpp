// World drawables seen through a recording renderer: where sprites, labels and
// lines land in pixels, line colour along the length, particles on game time, and
// the skeleton stand-in's timing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkeletonAnimation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Keeps every quad and vertex of a frame.
class Recorder : public HeadlessRenderer {
public:
    // The same 1000x2000 that SetUp gives the app, so expected pixels can be worked out from one
    // size.
    Recorder() : HeadlessRenderer(1000, 2000) {}
    std::vector<Quad> quads;
    std::vector<ScreenVertex> vertices;
    // Both lists start over with the frame, so after frames(n) they hold the last frame and not a
    // sum. Recorder's overrides call the base class first, which keeps its frame counts and
    // recorded calls working.
    void begin(Color c) override {
        HeadlessRenderer::begin(c);
        quads.clear();
        vertices.clear();
    }
    void drawQuad(const Quad& q) override {
        HeadlessRenderer::drawQuad(q);
        quads.push_back(q);
    }
    void drawTriangles(TextureId t, const ScreenVertex* v, int n) override {
        HeadlessRenderer::drawTriangles(t, v, n);
        // The vertices are copied because v points into the caller's memory, which need not
        // outlast the call.
        vertices.insert(vertices.end(), v, v + n);
    }
};

// 2000 px high over 2 * 10 units: 100 px per unit; world (0, 0) is pixel (500, 1000).
class Drawables : public TestWorld {
protected:
    // Borrowed: the RenderSystem owns the recorder once SetUp has handed it over.
    Recorder* rec = nullptr;
    void SetUp() override {
        engine().app().screenWidth = 1000;
        engine().app().screenHeight = 2000;
        auto r = std::make_unique<Recorder>();
        // Must come before the move below, after which r is empty.
        rec = r.get();
        engine().addSubsystem<RenderSystem>(std::move(r));
        object("Camera")->addComponent<Camera>()->setOrthographicSize(10);
    }
    // Texture 7 and a region that starts at (10, 20) are values a default sprite would not have,
    // so a quad that lost its texture or source is noticed.
    static SpriteRef sprite(float w, float h, float ppu, Vec2 pivot) {
        return std::make_shared<Sprite>(Sprite{"s", 7, {10, 20, w, h}, ppu, pivot, {}});
    }
};

// Allows a twentieth of a pixel for rounding in the camera and rotation arithmetic.
void expectPoint(Vec2 actual, Vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.05f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.05f) << what;
}

}  // namespace

// One object goes through the cases in turn, and each case sets the pivot, flip, scale and
// rotation afresh, so nothing carries over. Corners are named after the texture, not the screen:
// after the quarter turn the texture's top left, half a unit up and one left of the centre, sits
// half a unit left and one down, at (550, 900).
TEST_F(Drawables, SpriteCornersFollowPivotScaleRotationAndFlips) {
    struct Case {
        const char* what;
        Vec2 pivot;
        Vec3 scale;
        float rotation;
        bool flipX;
        Vec2 topLeft, topRight, bottomRight, bottomLeft;  // pixels of the texture's corners
    };
    // A 100x50 px sprite at 50 ppu is 2x1 world units, drawn at world (1, 2) = pixel (600, 800).
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {1, 1, 1}, 0, false, {500, 750}, {700, 750}, {700, 850}, {500, 850}},
        {"bottom-left pivot", {0, 0}, {1, 1, 1}, 0, false, {600, 700}, {800, 700}, {800, 800}, {600, 800}},
        {"scaled", {0.5f, 0.5f}, {2, 3, 1}, 0, false, {400, 650}, {800, 650}, {800, 950}, {400, 950}},
        {"flipped about the pivot", {0, 0}, {1, 1, 1}, 0, true, {600, 700}, {400, 700}, {400, 800}, {600, 800}},
        {"quarter turn anticlockwise", {0.5f, 0.5f}, {1, 1, 1}, 90, false, {550, 900}, {550, 700}, {650, 700}, {650, 900}},
    };
    auto* o = object("Sprite");
    auto* sr = o->addComponent<SpriteRenderer>(sprite(100, 50, 50, {0.5f, 0.5f}));
    sr->setColor({1, 0, 0, 0.5f});
    o->transform().setPosition({1, 2, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sr->setSprite(sprite(100, 50, 50, c.pivot));
        sr->setFlipX(c.flipX);
        o->transform().setLocalScale(c.scale);
        o->transform().setLocalRotation(c.rotation);
        frames(1);
        // Fatal, since quads[0] is read next.
        ASSERT_EQ(rec->quads.size(), 1u);
        const Quad& q = rec->quads[0];
        expectPoint(q.corners[0], c.topLeft, "top left");
        expectPoint(q.corners[1], c.topRight, "top right");
        expectPoint(q.corners[2], c.bottomRight, "bottom right");
        expectPoint(q.corners[3], c.bottomLeft, "bottom left");
        EXPECT_EQ(q.texture, 7u);
        // The source region is the same in the flipped case too: the flip is made by swapping the
        // corners' places, not by turning the region round.
        EXPECT_EQ(q.source, (Rect{10, 20, 100, 50}));
        EXPECT_EQ(q.color, (Color{1, 0, 0, 0.5f}));
    }
    rec->setRecording(true);
    RenderSystem::current()->drawFrame();  // the same picture again, on request
    ASSERT_EQ(rec->calls().size(), 1u);
    // The last case is still in force, the quarter turn: x from 550 to 650 and y from 700 to 900,
    // so the 2x1 sprite is covered by a box 100 wide and 200 high.
    Rect b = rec->calls()[0].bounds;  // the recorded call covers the turned sprite
    expectPoint({b.x, b.y}, {550, 700}, "recorded top left");
    expectPoint({b.w, b.h}, {100, 200}, "recorded size");
    // World x = 50 is pixel 5500 on a screen 1000 wide.
    o->transform().setPosition({50, 0, 0});  // far off to the right
    frames(1);
    EXPECT_TRUE(rec->quads.empty()) << "off-screen sprites are skipped";
    // Recording is still on, so this also shows that the calls of the earlier frame are gone.
    EXPECT_TRUE(rec->calls().empty());
}

TEST_F(Drawables, LabelIsRasterisedAtScreenSizeAndAlignedOnItsAnchor) {
    auto* o = object("Label");
    o->transform().setPosition({-1, 0, 0});  // pixel (400, 1000)
    auto* tm = o->addComponent<TextMesh>();
    tm->setText("Ab12");
    tm->setCharacterSize(0.4f);  // 40 px per em at 100 px per unit
    struct Case {
        TextMesh::Alignment align;
        float left;
    };
    // The headless face: 0.55 * 40 = 22 px per character, 48 px high.
    const Case cases[] = {{TextMesh::Alignment::Left, 400}, {TextMesh::Alignment::Center, 400 - 44}, {TextMesh::Alignment::Right, 400 - 88}};
    // Alignment changes alone between these frames. It moves the quad and leaves the rendered
    // image usable.
    for (const Case& c : cases) {
        tm->setAlignment(c.align);
        frames(1);
        ASSERT_EQ(rec->quads.size(), 1u);
        const Quad& q = rec->quads[0];
        expectPoint(q.corners[0], {c.left, 1000 - 24}, "top left");
        expectPoint(q.corners[2], {c.left + 88, 1000 + 24}, "bottom right");
    }
    EXPECT_EQ(rec->textRenders(), 1) << "an unchanged label is rendered once";
    // Four characters of 22 px make 88 px, at 100 px per unit.
    EXPECT_NEAR(tm->lastWorldSize().x, 0.88f, 1e-4f);
    // Setting the text it already has must not throw the image away.
    tm->setText("Ab12");
    frames(1);
    EXPECT_EQ(rec->textRenders(), 1);
    tm->setText("Ab");
    tm->setAlignment(TextMesh::Alignment::Center);
    // The scale counts toward the pixel size: 0.4 units * 2 * 100 px is 80 px per em.
    o->transform().setLocalScale({2, 2, 1});
    frames(1);
    // Text, alignment and scale changed with no frame between them, and the work waits for the
    // draw, so one more image covers the three changes.
    EXPECT_EQ(rec->textRenders(), 2) << "new text at the new pixel size: one image";
    ASSERT_EQ(rec->quads.size(), 1u);
    // Rasterised at 80 px, not stretched from 40: two chars of 44 px, centred.
    expectPoint(rec->quads[0].corners[1], {400 + 44, 1000 - 48}, "top right");
    tm->setText("");
    frames(1);
    EXPECT_TRUE(rec->quads.empty());
}

TEST_F(Drawables, NumbersAreComposedFromCachedCharacters) {
    auto* tm = object("Count")->addComponent<TextMesh>();
    tm->setCharacterSize(0.4f);
    tm->setAlignment(TextMesh::Alignment::Left);
    tm->setText("1,230");
    frames(1);
    ASSERT_EQ(rec->quads.size(), 5u) << "one quad a character";
    // Side by side, 22 px each in the headless face, from the anchor at pixel 500.
    for (size_t i = 0; i < 5; ++i) expectPoint(rec->quads[i].corners[0], {500 + 22.0f * i, 1000 - 24}, "glyph");
    // The five characters of 1,230 differ from one another, so each needs an image of its own.
    EXPECT_EQ(rec->textRenders(), 5);
    // Counting down through 230 values brings in the digits 4 to 9, which the first text lacked: 5
    // + 6 = 11 images, the ten digits and the comma.
    for (int v = 1229; v >= 1000; --v) {
        tm->setNumber(v);
        frames(1);
    }
    EXPECT_EQ(rec->textRenders(), 11) << "every digit and the comma once, whatever the numbers";
}

// The same three points are drawn solid, dotted and dashed in turn. Their whole length is 4 units,
// from pixel 100 to pixel 500, and colour and alpha follow the distance walked along it rather
// than the point's index.
TEST_F(Drawables, LineColourAndAlphaRunAlongItsLength) {
    auto* line = object("Line")->addComponent<LineRenderer>();
    // Uneven segments: the middle point sits at a quarter of the length.
    Vec3 pts[] = {{-4, 0, 0}, {-3, 0, 0}, {0, 0, 0}};
    line->setPositions(pts, 3);
    line->setWidth(0.5f);
    LineGradient g;
    g.startColor = {1, 0, 0, 1};
    g.endColor = {0, 0, 1, 1};
    // Alpha falls by 0.2 a unit over the 4 units: 0.6 at the joint, where counting by points would
    // give 0.4.
    g.startAlpha = 0.8f;
    g.endAlpha = 0.0f;
    line->setGradient(g);
    frames(1);
    ASSERT_EQ(rec->vertices.size(), 12u) << "two segments, two triangles each";
    // Vertex 0 is the upper edge of the line's start, vertex 1 the lower edge there, and vertex 2
    // is already at the joint.
    const ScreenVertex& first = rec->vertices.front();
    const ScreenVertex& last = rec->vertices.back();
    EXPECT_NEAR(first.color.a, 0.8f, 1e-5f);
    EXPECT_NEAR(first.color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(last.color.a, 0.0f, 1e-5f);
    EXPECT_NEAR(last.color.b, 1.0f, 1e-5f);
    // The joint vertex (end of segment one) is at a quarter of the length, not half.
    EXPECT_NEAR(rec->vertices[2].color.a, 0.6f, 1e-5f);
    // World x = -3 is 500 - 300.
    EXPECT_NEAR(rec->vertices[2].position.x, 200, 0.05f);
    // Width: 0.5 units = 50 px across, 25 px each side of y = 1000.
    EXPECT_NEAR(first.position.y, 975, 0.05f);
    EXPECT_NEAR(rec->vertices[1].position.y, 1025, 0.05f);
    EXPECT_NEAR(first.position.x, 100, 0.05f);

    line->setDotted(nullptr, 1.0f);  // dots at 0, 1, 2, 3 and 4 units; the last one is clear
    frames(1);
    // Five places but four quads: alpha at the end is 0, and that dot is left out. The rest have
    // 0.8, 0.6, 0.4 and 0.2.
    ASSERT_EQ(rec->quads.size(), 4u);
    EXPECT_NEAR(rec->quads[0].color.a, 0.8f, 1e-5f);
    EXPECT_NEAR(rec->quads[3].color.a, 0.2f, 1e-5f);
    // A dot is as wide as the line, 50 px, so its corner is 25 px up and left of the centre at
    // pixel 400.
    expectPoint(rec->quads[3].corners[0], {400 - 25, 1000 - 25}, "fourth dot at world (-1, 0)");

    // Dashes from 0, 0.75 (turns the corner at 1: two pieces), 1.5, 2.25, 3 and 3.75 (cut at the end).
    line->setDashed(0.5f, 0.25f);
    frames(1);
    // Six dashes start at 0.75 unit steps, and the one across the corner is split in two: 7 pieces
    // of 6 vertices.
    ASSERT_EQ(rec->vertices.size(), 7u * 6u);
    // Vertices 6 to 11 are the piece before the corner. It starts at -4 + 0.75 = -3.25, which is
    // pixel 175, and ends at the joint, pixel 200.
    EXPECT_NEAR(rec->vertices[6].position.x, 175, 0.05f) << "second dash starts at 0.75";
    EXPECT_NEAR(rec->vertices[11].position.x, 200, 0.05f) << "and bends at the corner";
    // The dash from 3.75 would reach 4.25 but is cut at 4, the last point.
    EXPECT_NEAR(rec->vertices.back().position.x, 500, 0.05f) << "the last dash stops at the end";
    line->setPositionCount(1);
    frames(1);
    EXPECT_TRUE(rec->vertices.empty() && rec->quads.empty()) << "one point draws nothing";
}

TEST_F(Drawables, ParticlesBurstAndFreezeOnGameTime) {
    ParticleSystem::Settings s;
    s.burstCount = 12;
    s.maxParticles = 20;
    s.lifetime = {1.0f, 1.0f};
    s.startSpeed = {5, 5};
    s.gravity = {0, -10};
    auto* ps = object("Burst")->addComponent<ParticleSystem>(s);
    ps->play();
    // The burst comes within play() itself; no frame has run yet.
    EXPECT_EQ(ps->aliveCount(), 12);
    EXPECT_TRUE(ps->isPlaying());
    ps->emit(100);
    // 12 + 100 are asked for, and the surplus is dropped at the limit of 20.
    EXPECT_EQ(ps->aliveCount(), 20) << "the array never grows past maxParticles";
    // Back to none, so that the next play() gives the plain burst of 12 again.
    ps->clear();
    ps->play();
    frames(6);  // 0.1 s
    Vec2 moved = ps->particle(0).position;
    // Speed 5 for 0.1 s is 0.5 units. Gravity takes about 0.05 off a particle thrown straight up,
    // so 0.3 holds in whatever direction it flew.
    EXPECT_GT(moved.length(), 0.3f);
    EXPECT_EQ(rec->lastFrame().quads, 12);

    // The time scale is shared by the whole program, so it is put back to 1 below before the test
    // goes on.
    Time::setTimeScale(0);
    frames(30);
    EXPECT_EQ(ps->particle(0).position, moved) << "paused game time freezes the effect";
    EXPECT_EQ(ps->aliveCount(), 12);
    Time::setTimeScale(1);

    // Hiding stops the drawing and not the clock: the quads go to 0 while the positions go on
    // changing.
    ps->hide();
    frames(6);
    EXPECT_EQ(rec->lastFrame().quads, 0);
    EXPECT_NE(ps->particle(0).position, moved) << "hidden effects keep simulating";
    ps->show();
    // With 0.1 s before the pause and 0.1 s hidden, another second takes the particles past their
    // lifetime of 1 s.
    frames(60);
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "a burst ends when its particles die";
}

TEST_F(Drawables, LoopingEmissionFollowsTheRateUntilStopped) {
    ParticleSystem::Settings s;
    s.looping = true;
    s.emissionRate = 40;
    s.maxParticles = 200;
    // Longer than the 1.5 s simulated here, so no particle dies and the count is purely what was
    // emitted.
    s.lifetime = {10, 10};
    auto* ps = object("Trail")->addComponent<ParticleSystem>(s);
    ps->play();
    EXPECT_EQ(ps->aliveCount(), 0) << "looping effects do not burst";
    ps->simulate(0.5f);
    EXPECT_EQ(ps->aliveCount(), 20);
    // Ten short steps of 2 particles each must add up to what one long step of 0.5 s gives.
    for (int i = 0; i < 10; ++i) ps->simulate(0.05f);
    EXPECT_EQ(ps->aliveCount(), 40);
    ps->stop();
    // At 40 a second this would have added 20 more. Stopping ends the emission and leaves the
    // living particles alone, so isPlaying() is false with 40 still alive.
    ps->simulate(0.5f);
    EXPECT_EQ(ps->aliveCount(), 40);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Drawables, SkeletonPlaysNamedAnimationsAndReportsCompletion) {
    auto* sk = object("AllClear")->addComponent<SkeletonAnimation>();
    sk->addAnimation("animation", 0.5f);
    sk->addAnimation("idle", 0.25f);
    std::vector<std::string> completed;
    sk->setCompleteCallback([&](int track, std::string_view name) {
        completed.push_back(std::to_string(track) + ":" + std::string(name));
    });
    SkeletonState seen;
    std::string seenSkin, seenAnim;
    // The skin and animation names are copied into strings, so the checks after the frame do not
    // depend on text the state refers to.
    sk->setDrawCallback([&](Renderer&, const Camera&, const SkeletonState& st) {
        seen = st;
        seenSkin = std::string(st.skin);
        seenAnim = std::string(st.animation);
    });
    // A name that was not added is refused and logged. Below, a known name is refused because of
    // its track number, 9.
    EXPECT_FALSE(sk->playAnimation(0, "missing"));
    EXPECT_TRUE(log.contains("missing"));
    EXPECT_FALSE(sk->playAnimation(9, "idle"));

    sk->setSkin("lucky");
    sk->setSlotsToSetupPose();
    ASSERT_TRUE(sk->playAnimation(0, "animation"));
    // 15 frames of a sixtieth are 0.25 s, half of the 0.5 s animation. One frame is 0.033 of it,
    // so the tolerance of 0.04 allows for being a frame off.
    frames(15);  // 0.25 s
    EXPECT_EQ(seenSkin, "lucky");
    EXPECT_EQ(seenAnim, "animation");
    EXPECT_NEAR(seen.normalizedTime, 0.5f, 0.04f);
    EXPECT_FALSE(seen.setupPose);
    EXPECT_TRUE(sk->isPlaying());

    Time::setTimeScale(0);
    frames(60);
    EXPECT_TRUE(sk->isPlaying()) << "paused with the game";
    Time::setTimeScale(1);
    // 35 frames of game time in total, about 0.58 s, which is past the end at 0.5. The 60 paused
    // frames add nothing.
    frames(20);
    EXPECT_FALSE(sk->isPlaying());
    EXPECT_EQ(completed, (std::vector<std::string>{"0:animation"}));
    EXPECT_FLOAT_EQ(seen.normalizedTime, 1.0f) << "a finished one-shot holds its last pose";

    completed.clear();
    sk->playAnimation(1, "idle", true);
    // Driven by hand from here, without frames. The loop is 0.25 s long, so 0.6 s leaves it at
    // 0.1, and 0.2 s more carries it past the end again.
    sk->advance(0.6f);
    sk->advance(0.2f);
    // The ends at 0.25, 0.5 and 0.75 s were passed within two advances, and the list holds two
    // entries: completions do not follow the number of ends passed in one step.
    EXPECT_EQ(completed, (std::vector<std::string>{"1:idle", "1:idle"})) << "each loop completes";
    EXPECT_TRUE(sk->isPlaying(1));
    // 0.8 s less three loops of 0.25 s. The time left over is kept rather than reset to 0.
    EXPECT_NEAR(sk->track(1).time, 0.05f, 1e-4f);
}

// What the render system draws and in which order: world by sorting order then
// hierarchy, then the screen layers; and that a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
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

using Journal = std::vector<std::string>;

// Draws a quad of its own and, when that is the real drawing (not the frame's dry
// run), writes down who drew.
void drawNamed(Journal& journal, Renderer& r, const std::string& name) {
    // Red comes from the name's hash, from 0 to 254/255, so a name keeps its colour from frame to
    // frame within a run.
    Quad q;
    q.color.r = static_cast<float>(std::hash<std::string>{}(name) % 255) / 255.0f;
    r.drawQuad(q);
    // The address tells the passes apart: a call with any renderer other than the current
    // RenderSystem's own leaves no entry. Without this test a drawable called in both passes would
    // be listed twice a frame.
    if (&r == &RenderSystem::current()->renderer()) journal.push_back(name);
}

class Mark : public WorldDrawable {
public:
    // The order is set while the component is being built, so it is in place before the first
    // frame; the name is read from the object at each draw.
    Mark(Journal& j, int order) : journal_(j) { setSortingOrder(order); }
    void drawWorld(Renderer& r, const Camera&, const WorldView&) override { drawNamed(journal_, r, object().name()); }

private:
    Journal& journal_;
};

class Layer : public ScreenLayer {
public:
    Layer(Journal& j, std::string name, int order) : journal_(j), name_(std::move(name)), order_(order) {}
    int screenSortingOrder() const override { return order_; }
    void drawScreen(Renderer& r) override {
        drawNamed(journal_, r, name_);
        // The hook runs after the name is written, so a layer that changes the layer list from its
        // hook is still in the journal itself.
        if (onDraw) onDraw();
    }
    std::function<void()> onDraw;

private:
    Journal& journal_;
    std::string name_;
    int order_;
};

class RenderOrder : public TestWorld {
protected:
    Journal j;
    HeadlessRenderer* headless = nullptr;
    RenderSystem* rs = nullptr;
    Camera* cam = nullptr;

    void SetUp() override {
        auto r = std::make_unique<HeadlessRenderer>(1080, 1920);
        // The raw pointer has to be taken before the move below, which leaves r empty; from then
        // on the render system's side owns the renderer.
        headless = r.get();
        rs = &engine().addSubsystem<RenderSystem>(std::move(r));
        cam = object("Camera")->addComponent<Camera>();
        cam->setOrthographicSize(9.6f);
        cam->setBackgroundColor(Color::rgb(0x123456));
    }
    // With no parent given, the object is created with a null parent. Creation order matters to
    // the tests, since it decides the order among siblings.
    SceneObject* mark(const char* name, int order, SceneObject* parent = nullptr) {
        auto* o = engine().createObject(name, parent);
        o->addComponent<Mark>(j, order);
        return o;
    }
};

}  // namespace

TEST_F(RenderOrder, WorldDrawsBySortingOrderThenHierarchyThenLayers) {
    auto* a = mark("A", 0);
    mark("A1", 0, a);
    mark("A2", 1, a);
    auto* a3 = mark("A3", 0, a);
    mark("A3a", 0, a3);
    mark("B", 0);
    mark("C", -1);
    auto* keep = mark("Kept", 0);
    engine().dontDestroyOnLoad(keep);
    // Hidden and Off have the lowest order, -5, so if an inactive object or a disabled component
    // were drawn, it would show up ahead of C.
    mark("Hidden", -5)->setActive(false);
    mark("Off", -5)->getComponent<Mark>()->setEnabled(false);

    Layer top(j, "ui:top", 10), under(j, "ui:under", 0), tie(j, "ui:tie", 0);
    rs->addScreenLayer(&top);
    rs->addScreenLayer(&under);
    rs->addScreenLayer(&tie);
    rs->addScreenLayer(&under);  // twice is once
    frames(1);
    // C has -1 and leads. The zeros follow depth first: A, A1, A3, A3a, B, Kept. A2 has 1 and
    // comes after them all, though its parent A was drawn early. The layers under and tie share 0,
    // so the one added first goes first.
    EXPECT_EQ(j, (Journal{"C", "A", "A1", "A3", "A3a", "B", "Kept", "A2", "ui:under", "ui:tie", "ui:top"}));
    EXPECT_EQ(headless->lastClearColor(), Color::rgb(0x123456)) << "the frame starts with the camera background";

    j.clear();
    rs->removeScreenLayer(&under);
    // Moving A3 to the front of A's children takes A3a along, so both now come before A1.
    a3->setSiblingIndex(0);
    frames(1);
    EXPECT_EQ(j, (Journal{"C", "A", "A3", "A3a", "A1", "B", "Kept", "A2", "ui:tie", "ui:top"}));
    EXPECT_EQ(rs->screenLayerCount(), 2u);
}

TEST_F(RenderOrder, LayersSurviveChangesWhileTheyDraw) {
    Layer first(j, "first", 0), second(j, "second", 1);
    rs->addScreenLayer(&first);
    rs->addScreenLayer(&second);
    first.onDraw = [&] { rs->removeScreenLayer(&second); };  // a canvas switching another off
    frames(1);
    // The second layer was registered when the frame began, yet it must not be drawn once the
    // first has removed it, even in that same frame.
    EXPECT_EQ(j, (Journal{"first"}));
    j.clear();
    cam->setEnabled(false);
    mark("World", 0);
    first.onDraw = nullptr;
    frames(1);
    EXPECT_EQ(j, (Journal{"first"})) << "without a camera the world is skipped, the UI is not";
    EXPECT_EQ(headless->framesDrawn(), 2);
}

TEST_F(RenderOrder, SteadyFramesAllocateNothing) {
    HeadlessRenderer& r = *headless;
    SpriteRef sprite = std::make_shared<Sprite>(Sprite{"s", 1, {0, 0, 64, 64}, 100, {0.5f, 0.5f}, {}});
    for (int i = 0; i < 50; ++i) {
        auto* o = object("Block");
        // Seven blocks to a row: x runs from -3 to 3 and y from -3 to 4. Block 10 lands at (0,
        // -2), block 49 at (-3, 4).
        o->transform().setPosition({static_cast<float>(i % 7) - 3, static_cast<float>(i / 7) - 3, 0});
        o->addComponent<SpriteRenderer>(sprite);
        auto* label = engine().createObject("Label", o)->addComponent<TextMesh>();
        label->setNumber(i);
    }
    auto* line = object("Aim")->addComponent<LineRenderer>();
    Vec3 pts[] = {{0, -5, 0}, {3, 0, 0}, {0, 4, 0}};
    line->setPositions(pts, 3);
    line->setDotted(sprite, 0.3f);
    auto* dashed = object("Dash")->addComponent<LineRenderer>();
    dashed->setPositions(pts, 3);
    dashed->setDashed(0.2f, 0.1f);
    auto* solid = object("Solid")->addComponent<LineRenderer>();
    solid->setPositions(pts, 3);
    ParticleSystem::Settings s;
    s.looping = true;
    s.emissionRate = 100;
    s.maxParticles = 80;
    auto* ps = object("Sparks")->addComponent<ParticleSystem>(s);
    ps->play();
    auto* skel = object("AllClear")->addComponent<SkeletonAnimation>();
    skel->addAnimation("animation", 0.5f);
    skel->setDrawCallback([sprite](Renderer& rr, const Camera&, const SkeletonState& st) {
        Quad q;
        q.texture = sprite->texture;
        q.corners[2] = {st.normalizedTime * 10, 10};
        rr.drawQuad(q);
    });
    skel->playAnimation(0, "animation", true);
    frames(30);  // warm up: text cache, vertex buffers, particle array

    int counter = 0;
    // Read after the warm-up, so the difference below holds the 20 measured frames and none of the
    // setup.
    uint64_t before = threadAllocationCount();
    for (int f = 0; f < 20; ++f) {
        // Moving a point each frame makes the line's shape change, so the test cannot pass merely
        // because nothing had to be rebuilt.
        line->setPosition(1, {3.0f + static_cast<float>(f) * 0.01f, 0, 0});  // the aim moves every frame
        engine().frame(kFrame);
        counter += r.lastFrame().quads;
    }
    EXPECT_EQ(threadAllocationCount() - before, 0u);
    // An average of more than 100 quads a frame over 20 frames; without this check, frames that
    // drew nothing would pass the allocation test.
    EXPECT_GT(counter, 20 * 100) << "the frames did draw";
}

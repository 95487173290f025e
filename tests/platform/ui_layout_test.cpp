// RectTransform: anchors, pivot and sizes to rects, on two screens; the transform's
// scale and rotation; screen rects for tapping objects by name.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Scaling by 2/3 is inexact in floats, so each side may be off by 0.01 instead of having to match
// exactly.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.w, want.w, 0.01f);
    EXPECT_NEAR(got.h, want.h, 0.01f);
}

// Scales the position as well as the size, which is right only while the canvas's lower-left
// corner sits at pixel 0,0.
Rect scaled(Rect r, float s) { return {r.x * s, r.y * s, r.w * s, r.h * s}; }

class UiLayout : public TestWorld {
protected:
    // Call this before makeCanvas, as the two-screen test does. Tests that skip it expect rects
    // for 1080x1920, so they rely on that being the size TestWorld starts with.
    void screen(int w, int h) {
        engine().app().screenWidth = w;
        engine().app().screenHeight = h;
    }
    SceneObject* makeCanvas() {
        SceneObject* c = createUiObject("Canvas");
        c->addComponent<Canvas>();
        return c;
    }
};

}  // namespace

// Runs each setup on a new panel on both screens and checks three answers: rect() in canvas units,
// screenRect() in pixels, and uiScreenRect(), which must agree with screenRect().
TEST_F(UiLayout, AnchorsPivotAndSizesGiveTheRectOnEachScreen) {
    using RT = RectTransform;
    struct Case {
        const char* name;
        std::function<void(RT&)> setup;
        Rect tall;  // 720x1600: the canvas is 1080x2400 units, at 2/3 px per unit
        Rect base;  // 1080x1920: 1080x1920 units, 1 px per unit
    };
    // Rects are x, y, width, height with y growing upwards from the bottom. The first case relies
    // on the default centre anchors and pivot: on the tall canvas x = 540 - 100 = 440 and y = 1200
    // - 50 = 1150.
    const Case cases[] = {
        {"centred, fixed size",
         [](RT& r) { r.setSizeDelta({200, 100}); },
         {440, 1150, 200, 100}, {440, 910, 200, 100}},
        {"stretched with offsets",
         [](RT& r) {
             // With the anchors on opposite corners the offsets are margins, so a negative max
             // offset pulls inwards: width 1080 - 10 - 30 = 1040, tall height 2400 - 20 - 40 =
             // 2340.
             r.setAnchors({0, 0}, {1, 1});
             r.setOffsetMin({10, 20});
             r.setOffsetMax({-30, -40});
         },
         {10, 20, 1040, 2340}, {10, 20, 1040, 1860}},
        {"bar hanging from the top",
         [](RT& r) {
             // The top edge is the pivot, 50 below the canvas top, so the tall y is 2400 - 50 -
             // 200 = 2150. The zero in the size delta means the full width between the anchors.
             r.setAnchors({0, 1}, {1, 1});
             r.setPivot({0.5f, 1});
             r.setAnchoredPosition({0, -50});
             r.setSizeDelta({0, 200});
         },
         {0, 2150, 1080, 200}, {0, 1670, 1080, 200}},
        {"bottom-right corner",
         [](RT& r) {
             r.setAnchors({1, 0}, {1, 0});
             r.setPivot({1, 0});
             r.setAnchoredPosition({-20, 30});
             r.setSizeDelta({100, 50});
         },
         {960, 30, 100, 50}, {960, 30, 100, 50}},
        {"top-left pivot on a centre anchor",
         [](RT& r) {
             // The pivot lands at 550, 1190 on the tall canvas and the panel hangs below it, hence
             // y = 1190 - 100 = 1090.
             r.setPivot({0, 1});
             r.setAnchoredPosition({10, -10});
             r.setSizeDelta({100, 100});
         },
         {550, 1090, 100, 100}, {550, 850, 100, 100}},
        {"horizontal stretch over the middle half",
         [](RT& r) {
             // The anchors span 270 to 810, so a zero width delta gives 540. Vertically they meet
             // at one line, where the delta is the whole height.
             r.setAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
             r.setSizeDelta({0, 80});
         },
         {270, 1160, 540, 80}, {270, 920, 540, 80}},
        {"inset from the top and left edges",
         [](RT& r) {
             // The inset runs from the parent's edge to the panel's nearest edge: tall y = 2400 -
             // 100 - 300 = 2000.
             r.setInsetAndSizeFromParentEdge(RT::Edge::Top, 100, 300);
             r.setInsetAndSizeFromParentEdge(RT::Edge::Left, 50, 200);
         },
         {50, 2000, 200, 300}, {50, 1520, 200, 300}},
        {"inset from the right and bottom with an off-centre pivot",
         [](RT& r) {
             // The pivot must not shift the result: x = 1080 - 40 - 100 = 940 whatever the pivot
             // is.
             r.setPivot({0.2f, 0.9f});
             r.setInsetAndSizeFromParentEdge(RT::Edge::Right, 40, 100);
             r.setInsetAndSizeFromParentEdge(RT::Edge::Bottom, 60, 120);
         },
         {940, 60, 100, 120}, {940, 60, 100, 120}},
        {"size set with stretched anchors",
         [](RT& r) {
             // The size asked for is the final width, not a delta added to the stretch. It shrinks
             // about the centre pivot: x = (1080 - 500) / 2 = 290, while the height stays
             // stretched.
             r.stretchToParent();
             r.setSizeWithCurrentAnchors(RT::Axis::Horizontal, 500);
         },
         {290, 0, 500, 2400}, {290, 0, 500, 1920}},
    };
    struct Screen {
        int w, h;
        bool tall;
    };
    for (Screen s : {Screen{720, 1600, true}, Screen{1080, 1920, false}}) {
        screen(s.w, s.h);
        SceneObject* canvas = makeCanvas();
        // The canvas is 1080 units wide on both screens, so the width alone sets the scale: 720 /
        // 1080 = 2/3.
        float px = static_cast<float>(s.w) / 1080.0f;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (s.tall ? " on 720x1600" : " on 1080x1920"));
            SceneObject* o = createUiObject("panel", canvas);
            auto* rt = o->getComponent<RectTransform>();
            c.setup(*rt);
            Rect want = s.tall ? c.tall : c.base;
            expectRect(rt->rect(), want);
            expectRect(rt->screenRect(), scaled(want, px));
            Rect byName;
            ASSERT_TRUE(uiScreenRect(*o, byName));
            expectRect(byName, scaled(want, px));
            // Every case starts from a new panel, since the setups change only some properties and
            // count on defaults for the rest.
            engine().destroy(o);
            frames(1);
        }
        engine().destroy(canvas);
        frames(1);
    }
}

// Uneven anchors and an off-centre pivot, so a mixed-up axis or a forgotten pivot would show in
// the numbers. Reading the min offset after the max is set proves that the second setter left the
// first corner alone.
TEST_F(UiLayout, OffsetsAndSizeDeltaDescribeTheSameCorners) {
    SceneObject* canvas = makeCanvas();
    auto* rt = createUiObject("panel", canvas)->getComponent<RectTransform>();
    rt->setAnchors({0.1f, 0.2f}, {0.6f, 0.4f});
    rt->setPivot({0.3f, 0.7f});
    rt->setOffsetMin({5, 6});
    rt->setOffsetMax({-7, 8});
    EXPECT_NEAR(rt->offsetMin().x, 5, 1e-4f);
    EXPECT_NEAR(rt->offsetMin().y, 6, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().x, -7, 1e-4f);
    EXPECT_NEAR(rt->offsetMax().y, 8, 1e-4f);
    // Corners: anchors on the 1080x1920 canvas plus the offsets.
    expectRect(rt->rect(), {108 + 5, 384 + 6, (648 - 7) - (108 + 5), (768 + 8) - (384 + 6)});
}

TEST_F(UiLayout, ScaleAndRotationApplyAboutThePivotDownTheTree) {
    SceneObject* canvas = makeCanvas();
    SceneObject* popup = createUiObject("Popup", canvas);
    popup->getComponent<RectTransform>()->setSizeDelta({400, 400});  // centred: 340..740 x 760..1160
    SceneObject* left = createUiObject("LeftHalf", popup);
    auto* rt = left->getComponent<RectTransform>();
    rt->setAnchors({0, 0}, {0.5f, 1});
    rt->setSizeDelta({0, 0});

    expectRect(rt->rect(), {0, 0, 200, 400});
    expectRect(rt->screenRect(), {340, 760, 200, 400});

    // The popup's pivot is at 540, 960, so halving moves its left edge from 340 to 440 and its
    // bottom from 760 to 860. The child shrinks about that same point, not its own pivot.
    popup->transform().setLocalScale({0.5f, 0.5f, 1});
    expectRect(popup->getComponent<RectTransform>()->screenRect(), {440, 860, 200, 200});
    expectRect(rt->screenRect(), {440, 860, 100, 200});
    expectRect(rt->rect(), {0, 0, 200, 400});  // the parent-space rect ignores the transform

    // A quarter turn counter-clockwise puts the left half at the bottom.
    popup->transform().setLocalScale({1, 1, 1});
    popup->transform().setLocalRotation(90);
    expectRect(rt->screenRect(), {340, 760, 400, 200});
    // The turned half covers 340..740 x 760..960. The second point lies in the area the half
    // covered before the turn, so a hit test that ignored rotation would accept it.
    EXPECT_TRUE(rt->containsScreenPoint({540, 800}));
    EXPECT_FALSE(rt->containsScreenPoint({400, 1100}));

    // Squashed to nothing: no rect to hit.
    popup->transform().setLocalScale({0, 0, 1});
    // The point is the pivot itself, the one spot everything collapses onto, and even that must
    // miss.
    EXPECT_FALSE(rt->containsScreenPoint({540, 960}));
}

TEST_F(UiLayout, ScreenRectByNameOnlyForActiveObjectsUnderACanvas) {
    SceneObject* canvas = makeCanvas();
    SceneObject* shown = createUiObject("btnShown", canvas);
    SceneObject* hidden = createUiObject("btnHidden", canvas);
    hidden->setActive(false);
    SceneObject* loose = createUiObject("Loose");  // a RectTransform with no canvas above
    SceneObject* plain = object("Plain");
    Rect r;
    EXPECT_TRUE(uiScreenRect(*shown, r));
    // An untouched UI object is 100x100 and centred: x = 540 - 50, y = 960 - 50.
    expectRect(r, {490, 910, 100, 100});
    EXPECT_FALSE(uiScreenRect(*hidden, r));
    EXPECT_FALSE(uiScreenRect(*loose, r));
    EXPECT_FALSE(uiScreenRect(*plain, r));
    // The button's own active flag is still set; an inactive ancestor is enough to refuse it.
    canvas->setActive(false);
    EXPECT_FALSE(uiScreenRect(*shown, r));
}

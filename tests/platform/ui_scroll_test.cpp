// Scroll views: dragging moves the content within its range, a flick glides and
// stops, a drag that starts on a row's button scrolls instead of tapping it, a
// masked-off row takes no tap, and the list layout stacks the rows. Screen 1080x1920,
// so one UI unit is one pixel.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VerticalLayout.h"
#include "support/TestWorld.h"
#include "support/UiPlacement.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr int kRows = 10;
constexpr float kRow = 100;

class ScrollTest : public TestWorld {
protected:
    ScrollTest() {
        object("EventSystem")->addComponent<EventSystem>()->setDragThreshold(10);
        SceneObject* canvas = createUiObject("Canvas");
        canvas->addComponent<Canvas>();
        // The view: x 100..500, y 100..700.
        view = testing_support::placeUi("View", {100, 100, 400, 600}, canvas);
        view->addComponent<Image>();
        view->addComponent<RectMask>();
        scroll = view->addComponent<ScrollRect>();
        content = createUiObject("Content", view);
        auto* c = content->getComponent<RectTransform>();
        c->setAnchors({0, 1}, {1, 1});
        c->setPivot({0.5f, 1});
        c->setSizeDelta({0, 0});
        layout = content->addComponent<VerticalLayout>();
        for (int i = 0; i < kRows; ++i) {
            SceneObject* row = createUiObject("Row" + std::to_string(i), content);
            auto* r = row->getComponent<RectTransform>();
            r->setAnchors({0, 1}, {1, 1});
            r->setSizeDelta({0, kRow});
            row->addComponent<Image>();
            row->addComponent<Button>()->onClick.addListener([this, i] { clicked += std::to_string(i); });
        }
        scroll->content = c;
        frames(1);  // the layout runs
    }
    void push(PointerEvent::Kind kind, Vec2 at) { engine().pointer().push({kind, at}); }
    // A press moved over several frames, one move a frame, still held.
    void hold(Vec2 from, Vec2 to, int steps = 5) {
        push(PointerEvent::Kind::Down, from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            push(PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            frames(1);
        }
    }
    void release(Vec2 at) {
        push(PointerEvent::Kind::Up, at);
        frames(1);
    }
    void drag(Vec2 from, Vec2 to, int steps = 5) {
        hold(from, to, steps);
        release(to);
    }
    void tap(Vec2 at) {
        push(PointerEvent::Kind::Down, at);
        frames(1);
        push(PointerEvent::Kind::Up, at);
        frames(1);
    }
    SceneObject* hit(Vec2 at) { return UiInput::ensure(engine()).raycastUi(at); }

    SceneObject* view;
    SceneObject* content;
    ScrollRect* scroll;
    VerticalLayout* layout;
    std::string clicked;
};

}  // namespace

TEST_F(ScrollTest, TheLayoutStacksActiveRowsAndSizesTheContent) {
    EXPECT_FLOAT_EQ(content->getComponent<RectTransform>()->size().y, kRows * kRow);
    EXPECT_FLOAT_EQ(scroll->maxScroll(), kRows * kRow - 600);
    for (int i : {0, 3, 9}) {
        Rect r = content->child(static_cast<size_t>(i))->getComponent<RectTransform>()->rect();
        EXPECT_FLOAT_EQ(r.y + r.h, kRows * kRow - kRow * static_cast<float>(i)) << i;  // from the top down
        EXPECT_FLOAT_EQ(r.w, 400) << i;
    }
    content->child(0)->setActive(false);
    layout->spacing = 10;
    frames(1);
    EXPECT_FLOAT_EQ(content->getComponent<RectTransform>()->size().y, (kRows - 1) * kRow + (kRows - 2) * 10);
    Rect first = content->child(1)->getComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(first.y + first.h, content->getComponent<RectTransform>()->size().y);
}

TEST_F(ScrollTest, ADragMovesTheContentWithTheFingerWithinItsRange) {
    hold({300, 300}, {300, 450}, 1);
    EXPECT_NEAR(scroll->scrollY(), 150, 0.01f);
    push(PointerEvent::Kind::Move, {300, 400});  // and back a little, still held
    frames(1);
    EXPECT_NEAR(scroll->scrollY(), 100, 0.01f);
    release({300, 400});
    scroll->setScrollY(0);
    hold({300, 200}, {300, 1500});  // far past the end
    EXPECT_FLOAT_EQ(scroll->scrollY(), scroll->maxScroll());
    release({300, 1500});
    scroll->setScrollY(0);
    hold({300, 600}, {300, 200});  // down at the top: stays
    EXPECT_FLOAT_EQ(scroll->scrollY(), 0);
    release({300, 200});
    for (float bad : {-50.0f, 1e9f, std::nanf("")}) {
        scroll->setScrollY(bad);
        EXPECT_GE(scroll->scrollY(), 0) << bad;
        EXPECT_LE(scroll->scrollY(), scroll->maxScroll()) << bad;
    }
}

TEST_F(ScrollTest, AFlickGlidesSlowsAndStops) {
    drag({300, 200}, {300, 300}, 2);  // 50 units a frame
    const float released = scroll->scrollY();
    ASSERT_GT(scroll->velocity(), 0);
    frames(1);
    const float first = scroll->scrollY() - released;
    EXPECT_GT(first, 0);
    frames(1);
    EXPECT_LT(scroll->scrollY() - released - first, first);  // slower
    frames(600);
    EXPECT_EQ(scroll->velocity(), 0);
    const float rest = scroll->scrollY();
    frames(5);
    EXPECT_EQ(scroll->scrollY(), rest);
    EXPECT_LE(rest, scroll->maxScroll());
}

TEST_F(ScrollTest, ShortContentDoesNotScroll) {
    for (int i = 3; i < kRows; ++i) content->child(static_cast<size_t>(i))->setActive(false);
    frames(1);
    EXPECT_EQ(scroll->maxScroll(), 0);
    drag({300, 300}, {300, 500});
    EXPECT_EQ(scroll->scrollY(), 0);
}

TEST_F(ScrollTest, ADragOnARowScrollsWithoutTappingItAndAHiddenRowTakesNoTap) {
    // Row 0 is at the view's top: y 600..700.
    tap({300, 650});
    EXPECT_EQ(clicked, "0");
    clicked.clear();
    hold({300, 650}, {300, 670}, 1);  // past the threshold, released on the same row
    EXPECT_NEAR(scroll->scrollY(), 20, 0.01f);
    release({300, 670});
    EXPECT_EQ(clicked, "");

    // Row 6 lies below the view (y 0..100) until the list scrolls up by 400.
    scroll->setScrollY(0);
    frames(1);
    EXPECT_EQ(hit({300, 50}), nullptr);
    tap({300, 50});
    EXPECT_EQ(clicked, "");
    scroll->setScrollY(400);
    tap({300, 450});  // row 6 has come up into the view
    EXPECT_EQ(clicked, "6");
}

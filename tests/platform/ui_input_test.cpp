// Pointer routing: hit testing, clicks, drags, slider, input field, world areas, and
// the EventSystem switch. Screen 1080x1920, so one UI unit is one pixel.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <cctype>
#include <string>
#include <vector>

#include "platform/core/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/WorldInputArea.h"
#include "support/TestWorld.h"
#include "support/UiPlacement.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

using Journal = std::vector<std::string>;

// Takes every pointer event and notes it as "name:kind".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Keeps a reference to the journal, so the journal must outlive the component. Passing the
    // fixture's `j` to several recorders gives one list that shows the order of events across
    // objects.
    Recorder(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    void onPointerDown(const PointerEventData& e) override { note("down", e); }
    void onPointerUp(const PointerEventData& e) override { note("up", e); }
    void onPointerClick(const PointerEventData& e) override { note("click", e); }
    void onBeginDrag(const PointerEventData& e) override { note("begin", e); }
    void onDrag(const PointerEventData& e) override { note("drag", e); }
    void onEndDrag(const PointerEventData& e) override { note("end", e); }
    // Full copies of the events this recorder took, in the order of its own journal entries.
    // Clearing the journal does not clear this list, so a test that indexes it after `j.clear()`
    // has to clear both.
    std::vector<PointerEventData> events;

private:
    void note(const char* kind, const PointerEventData& e) {
        j_.push_back(name_ + ":" + kind);
        events.push_back(e);
    }
    Journal& j_;
    std::string name_;
};

// A game-style button that shows its press its own way.
class PressButton : public Button {
public:
    // One entry per call of the hook below, so a press and its release leave {true, false}, and an
    // empty list means the button never showed a press.
    std::vector<bool> states;

protected:
    // Only records the change. The tint test uses this class too and still sees the pressed and
    // normal colours, so the tint does not depend on this hook.
    void onPressStateChanged(bool pressed) override { states.push_back(pressed); }
};

// Gives each test one EventSystem, one canvas and one shared journal. The helpers build elements
// on that canvas and feed raw pointer events to the engine, and a test then compares the journal
// or click counts with what routing should have produced.
class UiInputTest : public TestWorld {
protected:
    UiInputTest() {
        // Pointer events are dropped while no EventSystem is active, so without this line none of
        // the routing tests would see any input.
        eventSystem = object("EventSystem")->addComponent<EventSystem>();
        canvasObject = createUiObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
    }

    // A raycast-target image at x, y (bottom left) of w x h UI units.
    SceneObject* box(const std::string& name, Rect r, SceneObject* parent = nullptr) {
        // Without a parent the box goes straight on the canvas. With one, the rectangle counts
        // from the parent's bottom left: {0, 0, 100, 100} inside a parent at (300, 300) covers 300
        // to 400 on both axes.
        SceneObject* o = testing_support::placeUi(name, r, parent ? parent : canvasObject);
        o->addComponent<Image>();
        return o;
    }
    // The listener holds `clicks` by reference, so the counter must live at least as long as
    // clicks can still reach the button. This counter is also the first listener on `onClick`,
    // ahead of those a test adds itself.
    PressButton* button(const std::string& name, Rect r, int& clicks) {
        auto* b = box(name, r)->addComponent<PressButton>();
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }

    // Only queues the event; nothing is routed until a frame runs. Several events pushed before
    // one `frames(1)` are handled in that frame, in the order they were pushed.
    void push(PointerEvent::Kind kind, Vec2 at) { engine().pointer().push({kind, at}); }
    void down(Vec2 at) { push(PointerEvent::Kind::Down, at); }
    void move(Vec2 at) { push(PointerEvent::Kind::Move, at); }
    void up(Vec2 at) { push(PointerEvent::Kind::Up, at); }
    // Press and release fall in the same frame, so the held state cannot be observed from outside.
    // A test that needs it calls `down` and `up` with a frame between them.
    void tap(Vec2 at) {
        down(at);
        up(at);
        frames(1);
    }
    // Asks the raycast directly, with no pointer event and no frame, so the answer has to reflect
    // scene changes made just before the call.
    SceneObject* hit(Vec2 at) { return UiInput::ensure(engine()).raycastUi(at); }

    // A plain pointer to a component in the scene. The test that removes the EventSystem stores
    // the replacement here, so code should read this member afresh and not keep a copy.
    EventSystem* eventSystem;
    SceneObject* canvasObject;
    Canvas* canvas;
    Journal j;
};

// Chosen for Back at 0 to 600 and Front at 300 to 900 on both axes: (450, 450) lies in both, (100,
// 100) only in Back, and (1000, 1800) in neither.
const Vec2 kOverlap{450, 450}, kBackOnly{100, 100}, kNowhere{1000, 1800};

}  // namespace

// Each case changes the same pair of overlapping boxes in one way and then asks what lies on top
// at a point both cover. The change must affect only that case, which is why the loop undoes it.
TEST_F(UiInputTest, TopMostRaycastTargetWinsAndPassThroughGroupsLetItBehind) {
    struct Case {
        const char* name;
        std::function<void(SceneObject* back, SceneObject* front)> setup;
        const char* atOverlap;  // expected hit at kOverlap; "" = nothing
    };
    // Two cases need their geometry. BackChild is drawn over Back but still loses to Front,
    // because Front is a later sibling than Back and so lies above Back's whole subtree. Scaling
    // by 0.1 shrinks Front from 600 to 60 units a side, so it no longer covers (450, 450).
    const Case cases[] = {
        {"later sibling on top", [](SceneObject*, SceneObject*) {}, "Front"},
        {"sibling order changed", [](SceneObject* back, SceneObject*) { back->setSiblingIndex(1); }, "Back"},
        {"front not a raycast target",
         [](SceneObject*, SceneObject* f) { f->getComponent<Image>()->setRaycastTarget(false); }, "Back"},
        {"front group lets the pointer through",
         [](SceneObject*, SceneObject* f) { f->addComponent<CanvasGroup>()->setBlocksRaycasts(false); }, "Back"},
        {"a child of a pass-through group is skipped too",
         [this](SceneObject*, SceneObject* f) {
             // The group sits on Front only. FrontChild has no group of its own and covers the
             // tested point at 300 to 900, so it can be skipped only by following the setting of
             // its ancestor.
             f->addComponent<CanvasGroup>()->setBlocksRaycasts(false);
             box("FrontChild", {0, 0, 600, 600}, f);
         },
         "Back"},
        {"invisible (alpha 0) still blocks",
         [](SceneObject*, SceneObject* f) { f->getComponent<Image>()->setAlpha(0); }, "Front"},
        {"inactive front", [](SceneObject*, SceneObject* f) { f->setActive(false); }, "Back"},
        {"child over its parent",
         [this](SceneObject* back, SceneObject*) { box("BackChild", {400, 400, 100, 100}, back); }, "Front"},
        {"front scaled down about its pivot",
         [](SceneObject*, SceneObject* f) { f->transform().setLocalScale({0.1f, 0.1f, 1}); }, "Back"},
        {"a canvas with a higher sorting order is on top",
         [this](SceneObject*, SceneObject*) {
             // A canvas of its own, not a child of the fixture's canvas, so the loop has to remove
             // it by name.
             SceneObject* top = createUiObject("TopCanvas");
             top->addComponent<Canvas>()->setSortingOrder(5);
             box("TopPanel", {400, 400, 100, 100}, top);
         },
         "TopPanel"},
        {"a lower sorting order stays behind",
         [this](SceneObject*, SceneObject*) {
             // Created after the fixture's canvas, so creation order alone could put it on top;
             // the sorting order of -1 has to outweigh that.
             SceneObject* low = createUiObject("LowCanvas");
             low->addComponent<Canvas>()->setSortingOrder(-1);
             box("LowPanel", {400, 400, 100, 100}, low);
         },
         "Front"},
        {"pass-through group on the canvas root: nothing is hit",
         [this](SceneObject*, SceneObject*) { canvasObject->addComponent<CanvasGroup>()->setBlocksRaycasts(false); },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* back = box("Back", {0, 0, 600, 600});
        SceneObject* front = box("Front", {300, 300, 600, 600});
        c.setup(back, front);
        SceneObject* h = hit(kOverlap);
        // A miss gives null, which is turned into an empty string here so that the case expecting
        // no hit can be compared without dereferencing it.
        EXPECT_EQ(h ? h->name() : std::string(), c.atOverlap);
        EXPECT_EQ(hit(kNowhere), nullptr);
        // Clean up for the next case.
        for (size_t i = canvasObject->childCount(); i-- > 0;) engine().destroy(canvasObject->child(i));
        // The last case puts its group on the canvas itself, where destroying the children does
        // not reach it. Left there, it would let the pointer through everything in any case added
        // after it.
        if (auto* g = canvasObject->getComponent<CanvasGroup>()) engine().destroy(g);
        for (const char* extra : {"TopCanvas", "LowCanvas"})
            if (auto* o = engine().findObject(extra)) engine().destroy(o);
        // Destroyed objects are freed at the end of a frame, so one must pass before the next case
        // creates boxes with the same names.
        frames(1);
    }
}

TEST_F(UiInputTest, PressGoesToTheTopMostAndBubblesToTheFirstHandler) {
    SceneObject* back = box("Back", {0, 0, 600, 600});
    SceneObject* front = box("Front", {300, 300, 600, 600});
    back->addComponent<Recorder>(j, "back");
    auto* frontRec = front->addComponent<Recorder>(j, "front");
    // A label without handlers: its press bubbles up to its parent.
    box("Label", {0, 0, 100, 100}, front);
    // (450, 450) misses Label, which covers only 300 to 400, so this press lands on Front itself.
    // The third tap is the one that has to bubble.
    tap(kOverlap);
    tap(kBackOnly);
    tap({350, 350});  // on Label, inside Front
    EXPECT_EQ(j, (Journal{"front:down", "front:up", "front:click", "back:down", "back:up", "back:click", "front:down",
                          "front:up", "front:click"}));
    // Two taps reached Front, with three events each. Index 3 is therefore the down of the second
    // tap, the one on Label. The assert stops the test before it could index past the end.
    ASSERT_EQ(frontRec->events.size(), 6u);
    // The event keeps both ends of the bubbling: `pressed` is the object whose handler took the
    // press, `hit` the object that was under the pointer.
    EXPECT_EQ(frontRec->events[3].pressed, front);
    EXPECT_EQ(frontRec->events[3].hit->name(), "Label");
}

TEST_F(UiInputTest, ClickNeedsDownAndUpOnTheSameButton) {
    // A covers 100 to 400 on both axes and B covers 600 to 900 in x, so `onA` and `onB` lie well
    // inside their buttons and `outside` is above both.
    const Vec2 onA{150, 150}, onB{650, 150}, outside{500, 1500};
    struct Case {
        const char* name;
        std::vector<PointerEvent> events;
        int clicksA, clicksB;
    };
    using K = PointerEvent::Kind;
    // Only where the press began and where it ended decide a click. The case that leaves A,
    // crosses B and returns still counts one click for A and none for B.
    const Case cases[] = {
        {"tap A", {{K::Down, onA}, {K::Up, onA}}, 1, 0},
        {"down A, up B", {{K::Down, onA}, {K::Up, onB}}, 0, 0},
        {"down B, up A", {{K::Down, onB}, {K::Up, onA}}, 0, 0},
        {"down A, up outside", {{K::Down, onA}, {K::Up, outside}}, 0, 0},
        {"down A, out and back, up A",
         {{K::Down, onA}, {K::Move, onB}, {K::Move, outside}, {K::Move, onA}, {K::Up, onA}}, 1, 0},
        {"down outside, up A", {{K::Down, outside}, {K::Up, onA}}, 0, 0},
        {"two taps", {{K::Down, onB}, {K::Up, onB}, {K::Down, onB}, {K::Up, onB}}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int a = 0, b = 0;
        PressButton* btnA = button("A", {100, 100, 300, 300}, a);
        button("B", {600, 100, 300, 300}, b);
        // The whole sequence is handled in a single frame, so the result must come from the order
        // of the events and not from a state sampled once a frame.
        for (auto& e : c.events) engine().pointer().push(e);
        frames(1);
        EXPECT_EQ(a, c.clicksA);
        EXPECT_EQ(b, c.clicksB);
        EXPECT_FALSE(btnA->isPressed());
        // Cases that start elsewhere never press A. For the others exactly one pair is expected,
        // even when the pointer leaves and returns or is released over B: leaving the button does
        // not end the press look.
        if (c.events[0].position == onA) {
            EXPECT_EQ(btnA->states, (std::vector<bool>{true, false}));
        }
        // Counting down stays correct whether or not `destroy` shortens the child list at once.
        // The buttons must be gone before the next round, as their listeners refer to this round's
        // `a` and `b`.
        for (size_t i = canvasObject->childCount(); i-- > 0;) engine().destroy(canvasObject->child(i));
        frames(1);
    }
}

TEST_F(UiInputTest, NonInteractableButtonsTakeNoClicks) {
    int clicks = 0;
    PressButton* btn = button("Click_Play", {100, 100, 300, 300}, clicks);
    btn->setInteractable(false);
    tap({200, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(btn->states.empty());  // no press look either
    EXPECT_EQ(btn->targetGraphic()->tint(), btn->disabledColor);

    btn->setInteractable(true);
    // The button's own flag is on again here, so the group on the canvas above it is the only
    // thing that can hold the click back.
    auto* group = canvasObject->addComponent<CanvasGroup>();
    group->setInteractable(false);
    tap({200, 200});
    EXPECT_EQ(clicks, 0);
    group->setInteractable(true);
    tap({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInputTest, PressTintsTheTargetGraphicWhileHeld) {
    int clicks = 0;
    PressButton* btn = button("Btn", {100, 100, 300, 300}, clicks);
    Graphic* g = btn->targetGraphic();
    // The release is kept for a later frame so that the tint can be read while the button is held.
    down({200, 200});
    frames(1);
    EXPECT_EQ(g->tint(), btn->pressedColor);
    up({200, 200});
    frames(1);
    EXPECT_EQ(g->tint(), btn->normalColor);
}

TEST_F(UiInputTest, DragMovesGoToThePressedElementWhereverThePointerGoes) {
    auto* pad = box("Pad", {100, 100, 200, 200})->addComponent<Recorder>(j, "pad");
    // Writes to the same journal, so an event wrongly sent to the element under the pointer would
    // show up as an "other:" entry.
    box("Other", {600, 600, 200, 200})->addComponent<Recorder>(j, "other");
    down({150, 150});
    frames(1);
    move({150, 150});  // no travel: no drag yet
    move({700, 700});  // over Other
    frames(1);
    move({1000, 1900});  // off every element
    up({1000, 1900});
    frames(1);
    // The first move that travels sends both begin and drag. There is no click, because the
    // release lands off Pad; in the threshold test the release stays on Pad and a click does
    // follow the drag.
    EXPECT_EQ(j, (Journal{"pad:down", "pad:begin", "pad:drag", "pad:drag", "pad:up", "pad:end"}));
    ASSERT_EQ(pad->events.size(), 6u);
    const PointerEventData& second = pad->events[3];
    EXPECT_EQ(second.position, (Vec2{1000, 1900}));
    // The delta counts from the previous move, (700, 700), and not from the press: 1000 - 700 =
    // 300 and 1900 - 700 = 1200. `pressPosition` keeps the starting point through the whole drag.
    EXPECT_EQ(second.delta, (Vec2{300, 1200}));
    EXPECT_EQ(second.pressPosition, (Vec2{150, 150}));
    EXPECT_TRUE(second.dragging);
    EXPECT_EQ(second.pressed, &pad->object());
}

TEST_F(UiInputTest, AClickListenerThatClearsTheListDoesNotStopTheOthersOfThatClick) {
    int clicks = 0;
    PressButton* b = button("B", {0, 0, 200, 200}, clicks);
    std::vector<std::string> ran;
    // This listener removes itself while it is running and still uses its captures afterwards, so
    // the event must keep the callable alive until the call returns.
    b->onClick.addListener([&] {
        ran.push_back("reset");
        b->onClick.removeAllListeners();
        b->onClick.addListener([&] { ran.push_back("added"); });
    });
    b->onClick.addListener([&] { ran.push_back("after"); });
    tap({100, 100});
    // The click calls the listeners that were registered when it began: the counter, "reset" and
    // "after". "added" joined during the click, so it has to wait for the next one.
    EXPECT_EQ(ran, (std::vector<std::string>{"reset", "after"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->onClick.listenerCount(), 1);
    tap({100, 100});
    EXPECT_EQ(ran, (std::vector<std::string>{"reset", "after", "added"}));
    EXPECT_EQ(clicks, 1);  // removed before that click began
}

TEST_F(UiInputTest, ObjectsAreFoundByNameOrByAPathThroughTheirParents) {
    SceneObject* a = box("RowA", {0, 0, 10, 10});
    SceneObject* b = box("RowB", {0, 0, 10, 10});
    box("Inner", {0, 0, 5, 5}, box("Holder", {0, 0, 5, 5}, a));
    SceneObject* wanted = box("Click_List", {0, 0, 5, 5}, b);
    // Same name as `wanted` but under the other row. A lookup that compared only the last part of
    // the path could return this one.
    box("Click_List", {0, 0, 5, 5}, a);
    EXPECT_EQ(engine().findObject("RowB/Click_List"), wanted);
    EXPECT_EQ(engine().findObject("RowA/Holder/Inner")->name(), "Inner");
    EXPECT_EQ(engine().findObject("RowA/Inner")->name(), "Inner");  // any depth below
    EXPECT_EQ(engine().findObject("RowB/Inner"), nullptr);
    EXPECT_EQ(engine().findObject("Nowhere/Click_List"), nullptr);
    // Inactive objects are not found, and the lookup must not fall back on the active namesake
    // under RowA.
    wanted->setActive(false);
    EXPECT_EQ(engine().findObject("RowB/Click_List"), nullptr);
}

TEST_F(UiInputTest, DragThresholdHoldsTheDragBack) {
    eventSystem->setDragThreshold(20);
    box("Pad", {100, 100, 200, 200})->addComponent<Recorder>(j, "pad");
    // With a threshold of 20, the move to x = 160 has travelled 10 and sends nothing. The move to
    // x = 175 has travelled 25, so it sends begin and the first drag together.
    down({150, 150});
    move({160, 150});
    move({175, 150});
    up({175, 150});
    frames(1);
    EXPECT_EQ(j, (Journal{"pad:down", "pad:begin", "pad:drag", "pad:up", "pad:click", "pad:end"}));
}

TEST_F(UiInputTest, PressedObjectDestroyedMidDragGetsNothingMore) {
    SceneObject* pad = box("Pad", {100, 100, 200, 200});
    pad->addComponent<Recorder>(j, "pad");
    down({150, 150});
    frames(1);
    // The destroy comes while the press is still held, so the input code has to let go of the
    // object by itself; no release has reached it.
    engine().destroy(pad);
    frames(1);  // freed at the end of this frame
    EXPECT_EQ(UiInput::current()->pressedObject(), nullptr);
    move({400, 400});
    up({400, 400});
    frames(1);
    // The journal belongs to the fixture and outlives the recorder, so it can still be read here.
    // Neither the move nor the release may add to it.
    EXPECT_EQ(j, (Journal{"pad:down"}));
}

TEST_F(UiInputTest, SliderDragSetsTheValueClampedToItsRange) {
    // The slider runs from x = 100 to 900, so a pointer at x gives (x - 100) / 800, clamped to 0
    // and 1: 500 gives 0.5, -300 gives 0, 700 gives 0.75 and 5000 gives 1.
    SceneObject* s = box("sliderVolume", {100, 100, 800, 50});
    auto* slider = s->addComponent<Slider>();
    SceneObject* fill = createUiObject("Fill", s);
    SceneObject* handle = createUiObject("Handle", s);
    slider->setFillRect(fill->getComponent<RectTransform>());
    slider->setHandleRect(handle->getComponent<RectTransform>());
    std::vector<float> seen;
    slider->onValueChanged.addListener([&](float v) { seen.push_back(v); });

    down({500, 120});  // the middle
    move({-300, 120});
    move({700, 500});  // off the slider vertically: only x counts
    move({5000, 120});
    up({5000, 120});
    frames(1);
    // The press alone already sets a value, before any move. The release at the position of the
    // last move reports nothing, so five events make four values.
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.0f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->anchorMin().x, 1.0f);

    // The value changes without a call to the listeners, but the fill and the handle must still
    // follow it.
    slider->setValueWithoutNotify(0.25f);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_FLOAT_EQ(fill->getComponent<RectTransform>()->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handle->getComponent<RectTransform>()->anchorMax().x, 0.25f);

    // A press at x = 700 would give 0.75, so a value still at 0.25 shows that the whole gesture
    // was ignored.
    slider->setInteractable(false);
    down({700, 120});
    move({800, 120});
    up({800, 120});
    frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    slider->setInteractable(true);

    // Values set from code obey the same limits as dragging: 3.4 is rounded to 3, and 42 is held
    // at the upper end, 10.
    slider->setRange(0, 10);
    slider->setWholeNumbers(true);
    slider->setValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    slider->setValue(42);
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
}

// Adds one input field with its text and hint to the canvas, and writes its select, end and submit
// events to the shared journal. Value changes are not recorded here; a test that needs them adds
// its own listener.
class InputFieldTest : public UiInputTest {
protected:
    InputFieldTest() {
        SceneObject* o = box("inputName", {100, 1000, 800, 120});
        field = o->addComponent<InputField>();
        shown = createUiObject("Text", o)->addComponent<Text>();
        hint = createUiObject("Placeholder", o)->addComponent<Text>();
        field->setTextComponent(shown);
        field->setPlaceholder(hint);
        field->onSelect.addListener([this] { j.push_back("select"); });
        field->onEndEdit.addListener([this](const std::string& t) { j.push_back("end:" + t); });
        field->onSubmit.addListener([this](const std::string& t) { j.push_back("submit:" + t); });
    }
    void type(const std::string& s) {
        // Stands in for the keyboard: the characters wait in the shared text input state until the
        // frame hands them to the focused field. Assigning replaces whatever was still waiting
        // there.
        engine().textInput().typed = s;
        frames(1);
    }
    void pressReturn() {
        engine().textInput().submitted = true;
        frames(1);
    }
    InputField* field;
    Text* shown;
    Text* hint;
};

TEST_F(InputFieldTest, EventsComeInOrderAndAFilterOnChangeSticks) {
    // The game keeps names alphanumeric by rewriting the text on each change.
    field->onValueChanged.addListener([this](const std::string& t) {
        std::string kept = t;
        // `std::isalnum` is undefined for negative values, and a plain `char` may be negative for
        // bytes above 127, hence the `unsigned char` parameter.
        std::erase_if(kept, [](unsigned char c) { return !std::isalnum(c); });
        field->setText(kept);
    });
    // Added after the filter, so it runs after it, and it reads the field instead of its argument
    // to record what the filter left behind.
    field->onValueChanged.addListener([this](const std::string&) { j.push_back("change:" + field->text()); });
    EXPECT_TRUE(hint->enabled());

    tap({500, 1050});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(InputField::focused(), field);
    EXPECT_TRUE(engine().textInput().active);
    type("a b!c");
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(shown->text(), "abc");
    EXPECT_FALSE(hint->enabled());
    pressReturn();
    // Typing "a b!c" gives one change per character. The space and the "!" are added and then
    // filtered out again, which is why "change:a" and "change:ab" appear twice. Return ends the
    // edit before it submits.
    EXPECT_EQ(j, (Journal{"select", "change:a", "change:a", "change:ab", "change:ab", "change:abc", "end:abc", "submit:abc"}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(InputField::focused(), nullptr);
    EXPECT_FALSE(engine().textInput().active);

    // Not focused: typing goes nowhere.
    type("zzz");
    EXPECT_EQ(field->text(), "abc");
}

// The caret of an empty field is never drawn through the hint: the hint gives way
// while the field is edited and comes back when it is left empty.
TEST_F(InputFieldTest, TheHintGivesWayToTheCaret) {
    EXPECT_TRUE(hint->enabled());
    field->select();
    EXPECT_FALSE(hint->enabled());
    type("a");
    // The frame inside `type` has already consumed the "a", so appending leaves just one backspace
    // for the next frame.
    engine().textInput().typed += engine::TextInputState::kBackspace;
    frames(1);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(hint->enabled()) << "still editing";
    field->deactivate();
    EXPECT_TRUE(hint->enabled());
    field->setText("ab");
    EXPECT_FALSE(hint->enabled());
}

TEST_F(InputFieldTest, ListenerThatAlwaysChangesTheTextDoesNotRecurse) {
    int calls = 0;
    field->onValueChanged.addListener([&](const std::string& t) {
        ++calls;
        field->setText(t + "!");
    });
    field->select();
    type("ab");
    // One call per typed character, since `setText` inside the listener does not notify again. The
    // text grows from "a" to "a!", then to "a!b" and "a!b!".
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(field->text(), "a!b!");
}

TEST_F(InputFieldTest, BackspacesLimitAndTheDriverFeed) {
    field->setCharacterLimit(4);
    field->select();
    type("héllo");  // limited to four characters, not bytes
    EXPECT_EQ(field->text(), "héll");
    // Applied one key at a time: "héll" loses two characters to become "hé", gains and loses the
    // x, and ends as "héö". A backspace removes a whole character even where it takes two bytes in
    // UTF-8.
    engine().textInput().typed = "\b\bx\bö";  // in the order pressed
    frames(1);
    EXPECT_EQ(field->text(), "héö");
    field->backspace();
    // Goes straight to the field with no frame in between, and the limit still holds: "hé" has
    // room for two more characters, so the z is dropped.
    InputField::focused()->typeText("xyz");
    EXPECT_EQ(field->text(), "héxy");
    field->submit();
    EXPECT_EQ(j, (Journal{"select", "end:héxy", "submit:héxy"}));
}

// A phone keyboard hands over its whole text; the field gets it as keys, filtered.
TEST_F(InputFieldTest, AWholeTextRetypedAsKeys) {
    struct Case {
        const char* from;
        const char* to;
        const char* keys;  // \b: a backspace
    };
    // The common start is kept, the rest of the old text is deleted and the rest of the new one
    // typed. "é" and "è" share their first byte in UTF-8, so the comparison has to go by
    // characters; cutting between the bytes would type half a character.
    const Case cases[] = {
        {"ab", "abc", "c"},         {"abc", "ab", "\b"},  {"abc", "axc", "\b\bxc"}, {"hé", "hè", "\bè"},
        {"héllo", "", "\b\b\b\b\b"}, {"", "hé", "hé"},      {"ab", "ab", ""},
    };
    for (const Case& c : cases) {
        TextInputState keys;
        keys.retype(c.from, c.to);
        EXPECT_EQ(keys.typed, c.keys) << c.from << " -> " << c.to;
    }
    field->onValueChanged.addListener([this](const std::string& t) {
        std::string kept = t;
        std::erase_if(kept, [](unsigned char ch) { return !std::isalnum(ch); });
        field->setText(kept);
    });
    field->select();
    type("ab");
    // From "ab" to "a-bc" this queues one backspace and then "-bc". The filter drops the "-" as
    // soon as it arrives, and the field goes on from "a" to "ab" and "abc".
    engine().textInput().retype(field->text(), "a-bc");
    frames(1);
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, PressingElsewhereEndsEditing) {
    int clicks = 0;
    button("Click_Ok", {100, 100, 300, 300}, clicks);
    const Vec2 targets[] = {{200, 200} /* a button */, {1000, 1800} /* nothing at all */};
    for (Vec2 at : targets) {
        j.clear();
        tap({500, 1050});
        tap({500, 1050});  // pressing the field again keeps it
        type("x");
        tap(at);
        // One "select" for two taps shows that the second one did not restart the edit, and the
        // missing "submit" that leaving a field is not submitting it. The text carries over into
        // the second round, so the expected entry is built from the field.
        EXPECT_EQ(j, (Journal{"select", "end:" + field->text()}));
        EXPECT_FALSE(engine().textInput().active);
    }
    EXPECT_EQ(clicks, 1);  // the press that ended editing still clicked
}

TEST_F(UiInputTest, WorldAreasTakeWhatNoUiTook) {
    // Covers the full width up to y = 300. It has an image but no handler, and that is enough to
    // keep a press from the world areas behind it.
    box("Panel", {0, 0, 1080, 300});
    SceneObject* field = object("Field");
    auto* area = field->addComponent<WorldInputArea>();
    area->fullScreen = true;
    field->addComponent<Recorder>(j, "field");
    SceneObject* small = object("Small");
    small->transform().setPosition({600, 1000, 0});
    auto* smallArea = small->addComponent<WorldInputArea>();
    smallArea->size = {100, 100};  // no camera: world units are screen pixels
    // The full-screen area covers the small one as well, so the higher order is what gives Small
    // the tap at (620, 1020).
    smallArea->order = 1;
    small->addComponent<Recorder>(j, "small");

    tap({500, 100});  // on the panel
    EXPECT_TRUE(j.empty());
    tap({620, 1020});
    tap({300, 1500});
    EXPECT_EQ(j, (Journal{"small:down", "small:up", "small:click", "field:down", "field:up", "field:click"}));

    j.clear();
    auto* rec = field->getComponent<Recorder>();
    // The recorder still holds the three events of the earlier tap; without this, `events[2]`
    // below would be that tap's click and not the drag.
    rec->events.clear();
    down({300, 1500});
    move({300, 800});
    up({300, 800});
    frames(1);
    // The area fills the screen, so the release is on the same object as the press, and a click is
    // sent although the pointer was dragged.
    EXPECT_EQ(j, (Journal{"field:down", "field:begin", "field:drag", "field:up", "field:click", "field:end"}));
    EXPECT_EQ(rec->events[2].worldPosition, (Vec3{300, 800, 0}));
}

TEST_F(UiInputTest, NoActiveEventSystemBlocksAllInput) {
    struct Case {
        const char* name;
        std::function<void()> lock, unlock;
    };
    // The lambdas capture `this` and read `eventSystem` when called. The last case relies on that,
    // because its unlock puts a new component into the member and the next lock must destroy that
    // one.
    const Case cases[] = {
        {"object deactivated", [this] { eventSystem->object().setActive(false); },
         [this] { eventSystem->object().setActive(true); }},
        {"component disabled", [this] { eventSystem->setEnabled(false); }, [this] { eventSystem->setEnabled(true); }},
        {"none in the scene", [this] { engine().destroy(&eventSystem->object()); },
         [this] { eventSystem = object("EventSystem")->addComponent<EventSystem>(); }},
    };
    int clicks = 0;
    button("Click_Play", {100, 100, 300, 300}, clicks);
    SceneObject* field = object("Field");
    field->addComponent<WorldInputArea>()->fullScreen = true;
    field->addComponent<Recorder>(j, "field");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        j.clear();
        c.lock();
        // Lets the lock take effect before the taps; a destroyed EventSystem is not gone until a
        // frame has ended.
        frames(1);
        tap({200, 200});
        // Above the button, where only the world area could take it, so both routes are checked
        // while locked.
        tap({800, 1500});
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(j.empty());
        // A press held across the lock does not click after it either.
        c.unlock();
        down({200, 200});
        frames(1);
        c.lock();
        // Input has to run once while locked to drop the held press. After that the release finds
        // nothing pressed, even though it lands on the button with input unlocked again.
        frames(1);
        c.unlock();
        up({200, 200});
        frames(1);
        EXPECT_EQ(clicks, 0);
        // Events from the locked frames were dropped, not queued: input works again.
        tap({200, 200});
        EXPECT_EQ(clicks, 1);
    }
}

// A position that is not a number never reaches the game: it would aim along nothing.
TEST(PointerQueue, DropsPositionsThatAreNotFiniteNumbers) {
    engine::PointerQueue queue;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Tries each coordinate on its own, since one bad value is enough to reject the event. Even a
    // release is dropped, so whoever pushes events cannot count on every Up arriving.
    for (engine::Vec2 p : {engine::Vec2{nan, 10}, engine::Vec2{10, nan}, engine::Vec2{inf, 0}, engine::Vec2{0, -inf}})
        queue.push({engine::PointerEvent::Kind::Up, p});
    // A good event pushed after the bad ones shows that they leave the queue usable.
    queue.push({engine::PointerEvent::Kind::Down, {3, 4}});
    std::vector<engine::Vec2> seen;
    queue.drain([&](const engine::PointerEvent& e) { seen.push_back(e.position); });
    // An assert and not an expect, so that `seen[0]` is never read from an empty list.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 3);
}

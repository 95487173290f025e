// SDL events into the engine's one pointer, back key, text input and window state.
// Events are fed by hand; no window is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/core/Engine.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The helpers build one SDL event and hand it straight to handle(), without SDL's own queue. What
// comes of it is then read from the engine's pointer queue, text state or app state.
class SdlInputTest : public TestWorld {
protected:
    SdlInput* input = nullptr;
    void SetUp() override {
        // With a window of 400x800 the numbers stay easy: y is turned over as 800 minus y, and a
        // finger at 0.25 is at pixel 100 across.
        engine::setDisplaySize(engine().app(), 400, 800);
        input = &engine().addSubsystem<SdlInput>(engine(), nullptr);
    }
    // Takes the events out of the queue, so a second call returns what has come since the first.
    std::vector<PointerEvent> drain() {
        std::vector<PointerEvent> out;
        engine().pointer().drain([&](const PointerEvent& e) { out.push_back(e); });
        return out;
    }
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, and motion and button events lay out their fields differently, so
        // the member that belongs to the type has to be the one filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        input->handle(e);
    }
    // x and y are fractions of the window from 0 to 1 with y down, as SDL reports touches.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        input->handle(e);
    }
    // repeat marks the events a held key goes on sending, which some keys answer and others do
    // not.
    void key(Uint32 type, SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        input->handle(e);
    }
};

using K = PointerEvent::Kind;

}  // namespace

TEST_F(SdlInputTest, MouseIsOnePointerInBottomLeftPixels) {
    mouse(SDL_MOUSEMOTION, 10, 10);  // hover is not reported
    mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    mouse(SDL_MOUSEMOTION, 120, 300);
    mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT);  // other buttons are ignored
    mouse(SDL_MOUSEBUTTONUP, 130, 790);
    mouse(SDL_MOUSEMOTION, 10, 10);
    auto ev = drain();
    // Six events in, three out: the moves with no button down and the right button leave nothing
    // behind.
    ASSERT_EQ(ev.size(), 3u);
    // At the middle of the pixel the mouse is on.
    EXPECT_EQ(ev[0].kind, K::Down);
    // 800 - 200 - 0.5: the pixel's middle, measured from the bottom.
    EXPECT_EQ(ev[0].position, (Vec2{100.5f, 599.5f}));
    EXPECT_EQ(ev[1].kind, K::Move);
    EXPECT_EQ(ev[1].position, (Vec2{120.5f, 499.5f}));
    EXPECT_EQ(ev[2].kind, K::Up);
    EXPECT_EQ(ev[2].position, (Vec2{130.5f, 9.5f}));
    EXPECT_FALSE(engine().pointer().pressed());
}

// Every edge pixel of the frame takes a press, and none beside it does; a press that
// leaves the frame is followed.
TEST_F(SdlInputTest, EdgePixelsOfTheFrameTakeAPressAndTheBarsBesideItNone) {
    // The frame is 450 px wide, so it ends at 175 + 450 = 625: column 624 is the last that takes a
    // press, and 625 is already in the bar.
    setDisplaySize(engine().app(), 800, 800);  // the 450-wide frame from x = 175
    struct Case {
        int x, y;
        bool taken;
    };
    const Case cases[] = {
        {400, 0, true}, {400, 799, true}, {175, 400, true}, {624, 400, true}, {174, 400, false}, {625, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        mouse(SDL_MOUSEBUTTONDOWN, c.x, c.y);
        mouse(SDL_MOUSEMOTION, 10, 10);
        mouse(SDL_MOUSEBUTTONUP, 10, 10);
        auto ev = drain();
        // A refused press is refused as a whole: the move and release after it are not reported
        // either.
        ASSERT_EQ(ev.size(), c.taken ? 3u : 0u);
        if (!c.taken) continue;
        Vec2 frame;
        // The picture position goes in with y down and comes out in the frame's own coordinates,
        // the same ones the pointer events use.
        EXPECT_TRUE(pictureToFrame(engine().app(), {c.x + 0.5f, c.y + 0.5f}, frame));
        EXPECT_EQ(ev[0].position, frame);
        // The release is in the left bar, at x = -164.5 of the frame. It is neither clamped nor
        // dropped, so a drag past the edge keeps its true distance.
        EXPECT_EQ(ev[2].position, (Vec2{10.5f - 175, 789.5f}));
    }
}

TEST_F(SdlInputTest, SecondFingerIsIgnoredInSingleTouchAndTakesOverInMultiTouch) {
    struct Case {
        bool multiTouch;
        std::vector<K> kinds;
    };
    // In multi-touch the second finger ends the first one's press with an Up before its own Down,
    // so there is still one pointer, down once at a time. Finger 1's later move and release then
    // count for nothing.
    const Case cases[] = {
        // down(1) down(2) move(2) move(1) up(2) up(1)
        {false, {K::Down, K::Move, K::Up}},
        {true, {K::Down, K::Up, K::Down, K::Move, K::Up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiTouch ? "multi-touch" : "single touch");
        // Set before the first touch of the case, since it decides what the second finger does.
        engine().app().multiTouchEnabled = c.multiTouch;
        finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f);
        finger(SDL_FINGERDOWN, 2, 0.75f, 0.75f);
        finger(SDL_FINGERMOTION, 2, 0.7f, 0.7f);
        finger(SDL_FINGERMOTION, 1, 0.3f, 0.3f);
        finger(SDL_FINGERUP, 2, 0.7f, 0.7f);
        finger(SDL_FINGERUP, 1, 0.3f, 0.3f);
        auto ev = drain();
        std::vector<K> kinds;
        for (auto& e : ev) kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.kinds);
        // 0.25 of 400 is 100, and 800 - 0.25 * 800 is 600.
        EXPECT_EQ(ev[0].position, (Vec2{100, 600})) << "finger positions are fractions of the window, y up";
        if (!c.multiTouch) {
            // Finger 1 moved to 0.3: 120 across and 800 - 240 = 560 up. The float 0.3 is not
            // exact, hence the tolerance.
            EXPECT_NEAR(ev[1].position.x, 120, 1e-3f);
            EXPECT_NEAR(ev[1].position.y, 560, 1e-3f);
        }
        // After the multi-touch take-over, no finger is down; after single touch the first lifted.
        EXPECT_FALSE(engine().pointer().pressed());
    }
}

// What the frame sees of the back key, through a game component's eyes.
class BackKeyProbe : public Subsystem {
public:
    // Keeps a reference, so the app state must outlive the probe.
    explicit BackKeyProbe(const AppState& app) : app_(app) {}
    // Adds one letter a frame. The press is asked about first, so a frame in which the key is both
    // newly pressed and held reads P.
    void onLateUpdate() override { seen += app_.backKeyDownThisFrame ? 'P' : app_.backKeyHeld ? 'H' : '-'; }
    std::string seen;

private:
    const AppState& app_;
};

// Presses and releases come as events between frames: each press gets a frame of its
// own, held through it, however short it was.
TEST_F(SdlInputTest, EveryBackKeyPressBetweenTwoFramesIsSeenInOrder) {
    struct Case {
        const char* keys;  // before the first frame: D down, U up, R a repeat
        const char* seen;  // each frame: P pressed, H held, - neither
    };
    // DUD takes three frames to tell: P for the first press, P for the second, then H because the
    // last D has no release. A lone U gives nothing, and repeats add no press.
    const Case cases[] = {
        {"DU", "P--"}, {"DUDU", "PP-"}, {"D", "PHH"}, {"DRRU", "P--"}, {"DUD", "PPH"}, {"U", "---"},
    };
    auto& probe = engine().addSubsystem<BackKeyProbe>(engine().app());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // D goes in as Escape, U and R as Android's back key. The two are one key to the engine,
        // so a release of either ends the press.
        for (const char* k = c.keys; *k; ++k)
            key(*k == 'U' ? SDL_KEYUP : SDL_KEYDOWN, *k == 'D' ? SDLK_ESCAPE : SDLK_AC_BACK, *k == 'R');
        probe.seen.clear();
        frames(3);
        EXPECT_EQ(probe.seen, c.seen);
        // D and DUD leave the key down. Letting it go and running a frame to take in the release
        // gives the next case a clean start.
        key(SDL_KEYUP, SDLK_ESCAPE);
        frames(1);
    }
}

TEST_F(SdlInputTest, TextKeysInOrderAndWindowEvents) {
    TextInputState& text = engine().textInput();
    auto typeText = [&](const char* s) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        // The event's text is a fixed array, so the copy is bounded by its size.
        SDL_strlcpy(t.text.text, s, sizeof t.text.text);
        input->handle(t);
    };
    typeText("hé");
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_TRUE(text.typed.empty()) << "typing goes nowhere while no field edits";
    text.setActive(true);
    typeText("hé");
    // Backspace joins the typed text as \b, in its place among the letters. Whoever reads the text
    // applies it there, so hé\bx means hx; a separate count of deletions would lose that order.
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    typeText("x");
    // Return marks the text as submitted, and the z and Backspace after it are dropped although
    // the field is still active.
    key(SDL_KEYDOWN, SDLK_RETURN);
    typeText("z");  // after Return: the editing has ended
    key(SDL_KEYDOWN, SDLK_BACKSPACE);
    EXPECT_EQ(text.typed, "hé\bx");
    EXPECT_TRUE(text.submitted);
    text.setActive(false);

    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->handle(w);
    EXPECT_FALSE(engine().app().focused);
    w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    input->handle(w);
    EXPECT_TRUE(engine().app().focused);
    ASSERT_TRUE(engine().app().urlOpener) << "the backend opens addresses";

    SDL_Event q{};
    q.type = SDL_QUIT;
    input->handle(q);
    // Quitting is a request left in the app state; handle() itself returns as usual.
    EXPECT_TRUE(engine().app().quitRequested);
}

TEST_F(SdlInputTest, KeysAndControllerButtonsBecomeNavKeysAndTheBackKey) {
    using Nav = AppState::NavKey;
    struct Case {
        const char* what;
        SDL_Event event;
        std::vector<Nav> nav;
        std::vector<bool> back;
    };
    // Builds the event without sending it, so that it can stand in the table of cases.
    auto keyDown = [](SDL_Keycode k, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    };
    auto pad = [](Uint8 button, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        return e;
    };
    // A held arrow goes on moving the focus, but a held space presses once. In the back column
    // true is down and false is up: letting go of pad b is reported, while letting go of the d-pad
    // adds no nav key.
    const Case cases[] = {
        {"up", keyDown(SDLK_UP), {Nav::Up}, {}},
        {"held arrow repeats", keyDown(SDLK_DOWN, true), {Nav::Down}, {}},
        {"enter", keyDown(SDLK_RETURN), {Nav::Press}, {}},
        {"space", keyDown(SDLK_SPACE), {Nav::Press}, {}},
        {"held space once", keyDown(SDLK_SPACE, true), {}, {}},
        {"r", keyDown(SDLK_r), {Nav::Recall}, {}},
        {"t", keyDown(SDLK_t), {Nav::Rocket}, {}},
        {"f", keyDown(SDLK_f), {Nav::FastForward}, {}},
        {"p", keyDown(SDLK_p), {Nav::Pause}, {}},
        {"a letter", keyDown(SDLK_a), {}, {}},
        {"escape", keyDown(SDLK_ESCAPE), {}, {true}},
        {"pad a", pad(SDL_CONTROLLER_BUTTON_A), {Nav::Press}, {}},
        {"pad b", pad(SDL_CONTROLLER_BUTTON_B), {}, {true}},
        {"pad b let go", pad(SDL_CONTROLLER_BUTTON_B, false), {}, {false}},
        {"pad x", pad(SDL_CONTROLLER_BUTTON_X), {Nav::Rocket}, {}},
        {"pad y", pad(SDL_CONTROLLER_BUTTON_Y), {Nav::Recall}, {}},
        {"pad start", pad(SDL_CONTROLLER_BUTTON_START), {Nav::Pause}, {}},
        {"pad shoulder", pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), {Nav::FastForward}, {}},
        {"pad d-pad", pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT), {Nav::Left}, {}},
        {"pad d-pad let go", pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), {}, {}},
    };
    AppState& app = engine().app();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists grow until someone takes them, and no frame runs here to do so. They are
        // emptied by hand so that each case sees its own event.
        app.navEvents.clear();
        app.backKeyEvents.clear();
        input->handle(c.event);
        EXPECT_EQ(app.navEvents, c.nav);
        EXPECT_EQ(app.backKeyEvents, c.back);
    }
    // A field being edited keeps its keys: no focus moves, Return is its own.
    app.navEvents.clear();
    // Left would otherwise move the focus and turn the aim, and Return would press. With a field
    // active, Return submits the text instead.
    engine().textInput().setActive(true);
    input->handle(keyDown(SDLK_LEFT));
    input->handle(keyDown(SDLK_RETURN));
    EXPECT_TRUE(app.navEvents.empty());
    EXPECT_EQ(app.aimAxis, 0);
    EXPECT_TRUE(engine().textInput().submitted);
    engine().textInput().setActive(false);
}

TEST_F(SdlInputTest, TheHeldAimFromArrowsStickAndTriggers) {
    AppState& app = engine().app();
    // SDL reports the modifiers apart from the key itself, so Shift going down carries its flag in
    // mod and Shift going up carries none.
    auto keyEv = [&](Uint32 type, SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        input->handle(e);
    };
    // Axis values run from -32768 to 32767, with 0 at rest.
    auto axis = [&](Uint8 a, Sint16 v) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = a;
        e.caxis.value = v;
        input->handle(e);
    };
    keyEv(SDL_KEYDOWN, SDLK_LEFT);
    EXPECT_EQ(app.aimAxis, -1);
    EXPECT_FALSE(app.aimFine);
    // Shift makes the aim fine while Left is still held, and letting it go brings the coarse aim
    // back without a new key press.
    keyEv(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
    EXPECT_TRUE(app.aimFine);
    keyEv(SDL_KEYUP, SDLK_LSHIFT);
    EXPECT_FALSE(app.aimFine);
    keyEv(SDL_KEYUP, SDLK_LEFT);
    EXPECT_EQ(app.aimAxis, 0);

    // A stick at rest aims nothing; tilted, it aims by its tilt and steps the focus once.
    app.navEvents.clear();
    // About 0.18 of full tilt, which still counts as rest.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);
    EXPECT_EQ(app.aimAxis, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(app.aimAxis, 1);
    // Still tilted the same way, so the focus is not stepped again. It has to pass through rest
    // first, which the next line does.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // About 0.61 of full tilt to the left. The bounds below ask for a partial aim and leave open
    // how the tilt is scaled past the rest zone.
    axis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    EXPECT_LT(app.aimAxis, -0.4f);
    EXPECT_GT(app.aimAxis, -1);
    // SDL's stick axis grows downward, so a positive value is Down.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    // One Right for the two tilted readings, then Left and Down, one step for each new tilt.
    EXPECT_EQ(app.navEvents, (std::vector<AppState::NavKey>{AppState::NavKey::Right, AppState::NavKey::Left,
                                                             AppState::NavKey::Down}));
    // Both axes go back to rest so that the trigger alone decides the aim checked next.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // A trigger is a fine step its way.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 20000);
    // A trigger pulled about 0.61 of the way aims at the full 1, unlike the stick, with the fine
    // flag set to make the step small.
    EXPECT_EQ(app.aimAxis, 1);
    EXPECT_TRUE(app.aimFine);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    EXPECT_EQ(app.aimAxis, 0);
    EXPECT_FALSE(app.aimFine);
}

// The portrait frame: where it sits in displays of every shape, presses mapped
// into it (a tap at a button's centre hits the button), presses beside it ignored,
// the backdrop beside it, and best-fit text.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/SceneObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Checks the layout of a portrait frame inside a display, from window events down to recorded draw
// calls. Clicks are sent as SDL events to the input subsystem, pass through the pointer queue and
// the UI, and end in a button's listener. Drawing goes to a headless renderer whose recorded calls
// are measured. The input pointer is not owned and stays null until a test adds the subsystem,
// which must happen before the first click. Text fitting and the saved window placement are tested
// beside it.
class Frame : public TestWorld {
protected:
    void click(int x, int y) {
        // Press and release get a frame each, so the UI sees them one after the other. Coordinates
        // are window pixels from the top left.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            input->handle(e);
            frames(1);
        }
    }
    SdlInput* input = nullptr;
};

TEST_F(Frame, SitsCentredAndTapsAtAButtonsCentreHitItInEveryShape) {
    struct Case {
        int w, h;
        Rect frame;  // in the display, origin bottom left
        AppState::Insets insets{};
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},     // the reference
        {1080, 2340, {0, 0, 1080, 2340}},     // taller: fitted by width, all of it
        {1080, 2400, {0, 30, 1080, 2340}},    // taller still: 9:19.5 of it, centred
        {720, 1800, {0, 120, 720, 1560}},     // 0.40
        {1000, 1000, {218, 0, 563, 1000}},    // square
        {2000, 1000, {718, 0, 563, 1000}},    // landscape
        {1200, 700, {403, 0, 394, 700}},      // a small landscape window
        // A phone's notch and home bar, upright and turned: the frame keeps clear.
        {1170, 2532, {0, 60, 1170, 2372}, {0, 0, 100, 60}},
        {2532, 1170, {937, 0, 658, 1170}, {140, 140, 0, 0}},
    };
    input = &engine().addSubsystem<SdlInput>(engine(), nullptr);
    engine().addSubsystem<UiInput>();
    object("EventSystem")->addComponent<EventSystem>();
    SceneObject* canvas = createUiObject("Canvas");
    canvas->addComponent<Canvas>();
    // Held to the bottom right corner, as the home's buttons are held to edges.
    SceneObject* b = createUiObject("Click_Play", canvas);
    auto& rt = *b->getComponent<RectTransform>();
    rt.setAnchors({1, 0}, {1, 0});
    rt.setPivot({1, 0});
    rt.setAnchoredPosition({-40, 60});
    rt.setSizeDelta({200, 120});
    b->addComponent<Image>();
    int clicks = 0;
    b->addComponent<Button>()->onClick.addListener([&] { ++clicks; });
    frames(1);

    for (const Case& c : cases) {
        engine().app().displayInsets = c.insets;
        setDisplaySize(engine().app(), c.w, c.h);
        const AppState& app = engine().app();
        EXPECT_EQ(app.frameOrigin.x, c.frame.x) << c.w << "x" << c.h;
        EXPECT_EQ(app.frameOrigin.y, c.frame.y) << c.w << "x" << c.h;
        EXPECT_EQ(app.screenWidth, static_cast<int>(c.frame.w)) << c.w << "x" << c.h;
        EXPECT_EQ(app.screenHeight, static_cast<int>(c.frame.h));
        EXPECT_EQ(app.safeArea.w, c.frame.w);
        Rect r = rt.screenRect();
        EXPECT_LE(r.x + r.w, c.frame.w) << "the button stays in the frame";
        // The button's centre in window pixels (origin top left).
        const int x = static_cast<int>(c.frame.x + r.x + r.w / 2);
        const int y = static_cast<int>(static_cast<float>(c.h) - (c.frame.y + r.y + r.h / 2));
        clicks = 0;
        click(x, y);
        EXPECT_EQ(clicks, 1) << c.w << "x" << c.h;
        // Beside the frame nothing is pressed, not even the frame's edge.
        if (c.frame.x > 0) {
            click(static_cast<int>(c.frame.x) - 2, y);
            click(static_cast<int>(c.frame.x + c.frame.w) + 2, y);
            EXPECT_EQ(clicks, 1);
            engine().pointer().drain([](const PointerEvent&) { ADD_FAILURE() << "a press beside the frame"; });
        }
        if (c.frame.y > 0) {
            const int x0 = static_cast<int>(c.frame.x + r.x + r.w / 2);
            click(x0, c.h - static_cast<int>(c.frame.y) + 2);
            click(x0, c.h - static_cast<int>(c.frame.y + c.frame.h) - 2);
            EXPECT_EQ(clicks, 1);
            engine().pointer().drain([](const PointerEvent&) { ADD_FAILURE() << "a press above or below the frame"; });
        }
    }
    engine().app().displayInsets = {};
}

struct BackdropCase {
    int w, h;
    Rect frame;  // in the output, origin top left
};

class Backdrop : public TestWorld, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(Backdrop, FillsOnlyBesideTheFrameAndTheFrameDrawsInItsViewport) {
    const BackdropCase& c = GetParam();
    setDisplaySize(engine().app(), c.w, c.h);
    auto& rs = engine().addSubsystem<RenderSystem>(std::make_unique<HeadlessRenderer>(c.w, c.h));
    auto& r = static_cast<HeadlessRenderer&>(rs.renderer());
    r.setRecording(true);
    rs.setBackdrop({Color::rgb(0x202040), Color::rgb(0x101020), Color{0, 0, 0, 0.5f}});
    SceneObject* canvas = createUiObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* fill = createUiObject("Fill", canvas);
    fill->getComponent<RectTransform>()->stretchToParent();
    fill->addComponent<Image>();
    frames(1);
    rs.drawFrame();
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;  // the UI's extent
    float barArea = 0;
    const Rect& f = c.frame;
    for (const auto& call : r.calls()) {
        const Rect& q = call.bounds;
        if (call.kind == HeadlessRenderer::DrawCall::Kind::Quad) {
            left = std::min(left, q.x);
            top = std::min(top, q.y);
            right = std::max(right, q.x + q.w);
            bottom = std::max(bottom, q.y + q.h);
            continue;
        }
        const bool beside = q.x + q.w <= f.x + 0.5f || q.x >= f.x + f.w - 0.5f || q.y + q.h <= f.y + 0.5f ||
                            q.y >= f.y + f.h - 0.5f;
        EXPECT_TRUE(beside) << "the backdrop stays beside the frame: " << q.x << "," << q.y << " " << q.w << "x"
                            << q.h;
        barArea += q.w * q.h;
    }
    // Each bar is its gradient and its shade over it (and a shadow): at least twice
    // what the frame leaves of the display.
    EXPECT_GE(barArea, 2 * (static_cast<float>(c.w) * static_cast<float>(c.h) - f.w * f.h) - 1);
    EXPECT_NEAR(left, f.x, 0.5f);
    EXPECT_NEAR(top, f.y, 0.5f);
    EXPECT_NEAR(right, f.x + f.w, 0.5f);
    EXPECT_NEAR(bottom, f.y + f.h, 0.5f);
}

// Bars left and right of a landscape display, above and below a very tall one.
INSTANTIATE_TEST_SUITE_P(Shapes, Backdrop,
                         ::testing::Values(BackdropCase{2000, 1000, {718, 0, 563, 1000}},
                                           BackdropCase{720, 1800, {0, 120, 720, 1560}}));

TEST_F(Frame, BestFitShrinksToTheBoxDownToItsMinimum) {
    // The headless renderer measures 0.55 x size per character.
    auto& rs = engine().addSubsystem<RenderSystem>(std::make_unique<HeadlessRenderer>(1080, 1920));
    SceneObject* canvas = createUiObject("Canvas");
    canvas->addComponent<Canvas>();
    SceneObject* o = createUiObject("textScore", canvas);
    o->getComponent<RectTransform>()->setSizeDelta({220, 70});
    auto* t = o->addComponent<Text>();
    t->setFontSize(40);
    t->setWrap(false);
    struct Case {
        const char* text;
        bool fit;
        float min;
        float lowest, highest;  // of the size shown
        float scale = 1;        // the larger-text setting's
    };
    const Case cases[] = {
        {"1,000", true, 10, 40, 40},                   // fits: untouched
        {"2,000,000,000", true, 10, 28, 30.8f},        // 13 x 0.55 x s <= 220
        {"2,000,000,000", false, 10, 40, 40},          // without best fit it runs over
        {"2,000,000,000,000,000", true, 25, 25, 25},   // stops at its minimum
        {"1,000", false, 10, 50, 50, 1.25f},           // room for the larger size
        {"1,000,000", false, 10, 40, 44.5f, 1.25f},    // 9 x 0.55 x s <= 220: back into its box
        {"2,000,000,000", false, 10, 40, 40, 1.25f},   // never below its own size
        {"2,000,000,000", true, 10, 28, 30.8f, 1.25f}, // best fit as before
    };
    for (const Case& c : cases) {
        Text::setScale(c.scale);
        t->setText(c.text);
        t->setBestFit(c.fit, c.min);
        t->layout(rs.renderer(), 1, {220, 70});
        EXPECT_GE(t->shownFontSize(), c.lowest) << c.text;
        EXPECT_LE(t->shownFontSize(), c.highest) << c.text;
        if (c.fit && c.min < c.lowest) {
            EXPECT_LE(t->layoutSize().x, 220.5f) << c.text;
        }
    }
    Text::setScale(1);
    // Wrapped, it shrinks until the lines stack inside the box's height.
    t->setWrap(true);
    t->setBestFit(true, 8);
    t->setText("a long line of words that wraps");
    t->layout(rs.renderer(), 1, {220, 70});
    EXPECT_LE(t->layoutSize().y, 70.5f);
    EXPECT_LE(t->layoutSize().x, 220.5f);
    EXPECT_LT(t->shownFontSize(), 40);
}

TEST(WindowPlacement, ReadsWhatItWroteAndNothingDamaged) {
    // The negative y makes sure a sign survives the round trip.
    const WindowPlacement p{120, -40, 500, 900, true};
    auto back = parseWindowPlacement(formatWindowPlacement(p));
    // Asserted, because the lines below dereference the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, 120);
    EXPECT_EQ(back->y, -40);
    EXPECT_EQ(back->width, 500);
    EXPECT_EQ(back->height, 900);
    EXPECT_TRUE(back->fullScreen);
    // Among these are too few and too many fields, letters, a zero width, an oversized height and
    // a full screen flag other than 0 or 1; each must give no placement at all rather than a
    // partly filled one.
    for (const char* bad : {"", "1 2 3", "1 2 3 4 5 6", "a b c d e", "0 0 0 900 0", "0 0 500 99999 0", "0 0 500 900 2"})
        EXPECT_FALSE(parseWindowPlacement(bad)) << bad;
}

// window.txt beside the player data: a FIFO there once held the start (and the quit)
// forever, a link to /dev/zero ran out of memory. Each is one warning and the default
// window.
TEST(WindowPlacement, AFileThatIsNotAPlacementGivesTheDefaultWindowWithOneWarning) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("volley_placement_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero");
    std::ofstream(dir / "junk") << std::string(100000, '7');
    testing_support::LogCapture log;
    EXPECT_FALSE(loadWindowPlacement((dir / "missing").string()));
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << "a first run is quiet";
    for (const char* name : {"fifo", "zero"}) {
        log.clear();
        const std::string path = (dir / name).string();
        EXPECT_FALSE(loadWindowPlacement(path)) << name;
        saveWindowPlacement(path, {1, 2, 500, 900, false});
        EXPECT_EQ(log.count(LogLevel::Warning), 2) << name;
        EXPECT_TRUE(log.contains("not a regular file; the window opens at its default size")) << name;
        EXPECT_TRUE(log.contains("not a regular file; the window placement is not kept")) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    log.clear();
    EXPECT_FALSE(loadWindowPlacement((dir / "junk").string()));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("is larger than 64 KiB; the window opens at its default size"));
    fs::remove_all(dir);
}

}  // namespace

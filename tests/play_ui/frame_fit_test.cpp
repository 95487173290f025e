// The play scene on displays of every shape, the tallest to the widest: the board (its
// walls, every column, the launcher line) and the HUD stay whole in the frame, also
// after the window is resized in play.
#include <gtest/gtest.h>

#include <string>

#include "../play/PlayWorld.h"
#include "assets/scenes/PlayScene.h"
#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "play_ui/ButtonRocket.h"

namespace testing_support {

using engine::Rect;
using engine::Vec2;
using namespace volley::playboard;

class FrameFit : public PlayWorld {
protected:
    Rect screenOf(Rect world) {
        const engine::Camera& cam = *engine::Camera::main();
        const Vec2 a = cam.worldToScreenPoint({world.x, world.y, 0});
        const Vec2 b = cam.worldToScreenPoint({world.x + world.w, world.y + world.h, 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    Rect uiRect(const char* name) {
        engine::SceneObject* o = engine().findObject(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->getComponent<engine::RectTransform>()->screenRect() : Rect{};
    }
    void expectInFrame(Rect r, const std::string& what) {
        const engine::AppState& app = engine().app();
        constexpr float kSlack = 0.5f;  // rounding to whole pixels
        EXPECT_TRUE(r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= static_cast<float>(app.screenWidth) + kSlack &&
                    r.y + r.h <= static_cast<float>(app.screenHeight) + kSlack)
            << what << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h << " in " << app.screenWidth << "x"
            << app.screenHeight;
    }
    void expectWholeBoardAndHud(const std::string& shape) {
        const float bottom = volley::Player::kLauncherY - 0.3f;
        expectInFrame(screenOf({-kHalfWidth, bottom, 2 * kHalfWidth, kTopY - bottom}), shape + " the walls' inner faces");
        for (const char* sprite : {"Board", "LauncherLine"})
            expectInFrame(screenOf(engine().findObject(sprite)->getComponent<engine::SpriteRenderer>()->worldBounds()),
                          shape + " " + sprite);
        for (const char* name : {"TopBar", "Click_Pause", "textTurn", "textScore", "Click_Rocket", "Click_ReturnBall",
                                 "Click_FastForward"})
            expectInFrame(uiRect(name), shape + " " + name);
        // The HUD's bar stays above the top row's blocks, the buttons under the launcher.
        EXPECT_GE(uiRect("TopBar").y + 0.5f, screenOf({0, kTopRowY + kPitch / 2, 0, 0}).y) << shape;
        EXPECT_LE(uiRect("Click_Rocket").y + uiRect("Click_Rocket").h,
                  screenOf({0, volley::Player::kLauncherY, 0, 0}).y + 0.5f)
            << shape;
    }
    // The rocket's column overlay lies over the board's columns.
    void expectColumnsOverTheBoard(const std::string& shape) {
        const Rect top = screenOf({0, kTopY, 0, 0});
        for (int i = 0; i < kColumns; ++i) {
            const std::string name = "Click_Rocket_Area_" + std::to_string(i);
            const Rect r = hud()._ButtonRocket->rocketArea->findInDescendants(name)
                               ->getComponent<engine::RectTransform>()
                               ->screenRect();
            const float columnX = screenOf({(static_cast<float>(i) - (kColumns - 1) * 0.5f) * kPitch, 0, 0, 0}).x;
            EXPECT_NEAR(r.x + r.w / 2, columnX, 1) << shape << " " << name;
            EXPECT_NEAR(r.y + r.h, top.y, 1) << shape << " " << name;
        }
    }
};

TEST_F(FrameFit, TheWholeBoardAndHudShowOnEveryShape) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {
        {720, 1800},   // 0.40, taller than any phone
        {1080, 2520},  // 21:9
        {1080, 2400},  // 0.45
        {1080, 2340},  // 9:19.5, the tallest the camera fits by itself
        {1080, 2160},  // 18:9
        {1080, 1920},  // the design
        {1200, 1600},  // 0.75
        {1920, 1080},  // landscape
        {3000, 1000},  // 3:1
    };
    for (const Case& c : cases) {
        const std::string shape = std::to_string(c.w) + "x" + std::to_string(c.h);
        engine::setDisplaySize(engine().app(), c.w, c.h);
        loadPlay();
        expectWholeBoardAndHud(shape);
        expectColumnsOverTheBoard(shape);
    }
}

TEST_F(FrameFit, AResizeInPlayRefitsTheCameraAndTheHud) {
    engine::setDisplaySize(engine().app(), 700, 1800);
    loadPlay();
    const float tallSize = engine::Camera::main()->orthographicSize();
    const float tallY = engine::Camera::main()->transform().position().y;

    engine::setDisplaySize(engine().app(), 900, 1600);
    loadPlay();
    fire(30);
    frames(30);
    engine::setDisplaySize(engine().app(), 700, 1800);
    frames(1);
    // As a scene loaded on this shape.
    EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize(), tallSize);
    EXPECT_FLOAT_EQ(engine::Camera::main()->transform().position().y, tallY);
    EXPECT_FLOAT_EQ(engine().findObject("Background")->transform().position().y, tallY);
    expectWholeBoardAndHud("900x1600 to 700x1800");
    expectColumnsOverTheBoard("900x1600 to 700x1800");
    // The volley plays on to the next turn, and a shake settles where the camera now is.
    ASSERT_TRUE(untilNextReady(20));
    EXPECT_FLOAT_EQ(engine::Camera::main()->transform().position().y, tallY);
}

}  // namespace testing_support

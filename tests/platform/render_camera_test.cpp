// Camera conversions between bottom-left screen pixels and the world, and which
// camera counts as the main one.
#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class CameraTest : public TestWorld {
protected:
    // Each call makes a new object with its own camera. size is half the visible height in world
    // units, so 5 shows 10 units from bottom to top.
    Camera* camera(const char* name, Vec3 position, float size) {
        auto* c = object(name)->addComponent<Camera>();
        c->transform().setPosition(position);
        c->setOrthographicSize(size);
        return c;
    }
    // Only the app's size fields change. Cameras already made pick up the new size at their next
    // conversion, which the resize test relies on.
    void screen(int w, int h) {
        engine().app().screenWidth = w;
        engine().app().screenHeight = h;
    }
};

// One known pair of points, checked in both directions. screenPoint has its origin at the bottom
// left with y up, so 0 is the lowest row.
struct Mapping {
    const char* what;
    int width, height;
    Vec3 cameraAt;
    float size;
    Vec2 screenPoint;
    Vec2 worldPoint;
};

}  // namespace

TEST_F(CameraTest, ScreenAndWorldPointsMatchKnownPixels) {
    // 1920 px over 2 * 9.6 units = 100 px per unit; 975 px over 2 * 5 = 97.5.
    const Mapping cases[] = {
        {"centre is the camera", 1080, 1920, {1, 2, -10}, 9.6f, {540, 960}, {1, 2}},
        {"bottom left corner", 1080, 1920, {1, 2, -10}, 9.6f, {0, 0}, {1 - 5.4f, 2 - 9.6f}},
        {"top right corner", 1080, 1920, {1, 2, -10}, 9.6f, {1080, 1920}, {1 + 5.4f, 2 + 9.6f}},
        {"one unit right, two up", 1080, 1920, {0, 0, 0}, 9.6f, {640, 1160}, {1, 2}},
        {"small window, other scale", 450, 975, {0, -3, 0}, 5.0f, {225 + 97.5f, 487.5f - 195}, {1, -5}},
        {"landscape keeps the height", 1920, 1080, {0, 0, 0}, 5.4f, {0, 540}, {-9.6f, 0}},
    };
    // In the small window 97.5 px right is 1 unit and 195 px down is 2, so a camera at (0, -3)
    // gives (1, -5). In landscape the scale is 1080 / 10.8 = 100, which puts the left edge 960 /
    // 100 = 9.6 units from the centre.
    for (const Mapping& m : cases) {
        SCOPED_TRACE(m.what);
        screen(m.width, m.height);
        Camera* c = camera("Cam", m.cameraAt, m.size);
        Vec3 w = c->screenToWorldPoint(m.screenPoint);
        EXPECT_NEAR(w.x, m.worldPoint.x, 1e-3f);
        EXPECT_NEAR(w.y, m.worldPoint.y, 1e-3f);
        EXPECT_EQ(w.z, 0.0f) << "world points come back at depth 0";
        // The depth of 7 must make no difference, as an orthographic view does not shrink with
        // distance.
        Vec2 s = c->worldToScreenPoint({m.worldPoint.x, m.worldPoint.y, 7});
        EXPECT_NEAR(s.x, m.screenPoint.x, 1e-2f);
        EXPECT_NEAR(s.y, m.screenPoint.y, 1e-2f);
        // The drawing view is the same mapping with y turned down for the renderer.
        Vec2 px = c->view().toPixels(m.worldPoint);
        EXPECT_NEAR(px.x, m.screenPoint.x, 1e-2f);
        EXPECT_NEAR(px.y, static_cast<float>(m.height) - m.screenPoint.y, 1e-2f);
        // The frame after destroy() lets the removal take effect, so cameras do not pile up from
        // case to case.
        engine().destroy(&c->object());
        frames(1);
    }
}

TEST_F(CameraTest, RoundTripsAndFollowsScreenResize) {
    screen(450, 975);
    Camera* c = camera("Cam", {0.3f, -1.7f, 0}, 6.5f);
    // The last point lies outside the window: conversions must not clamp to the screen.
    const Vec2 points[] = {{0, 0}, {450, 975}, {12.5f, 900.25f}, {-40, 2000}};
    for (Vec2 p : points) {
        Vec2 back = c->worldToScreenPoint(c->screenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    Vec3 before = c->screenToWorldPoint({450, 975});
    screen(900, 1950);  // a high-DPI drawable: twice the pixels, same world
    Vec3 after = c->screenToWorldPoint({900, 1950});
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    // 1950 px over 2 * 6.5 units is 150 px per unit, twice the 75 of the 975 px window.
    EXPECT_NEAR(c->pixelsPerUnit(), 1950 / 13.0f, 1e-3f);
}

TEST_F(CameraTest, MainCameraIsTheMarkedEnabledOneElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(RenderSystem::current(), nullptr) << "no render system was added";
    Camera* first = camera("First", {}, 5);
    Camera* second = camera("Second", {}, 5);
    // Neither camera is marked yet, so the one added first is chosen.
    EXPECT_EQ(Camera::main(), first);
    second->setMain(true);
    EXPECT_EQ(Camera::main(), second);
    second->object().setActive(false);
    EXPECT_EQ(Camera::main(), first) << "an inactive main camera does not count";
    // Here the component is disabled, where the line for the second camera switched off its whole
    // object. Either is enough to rule a camera out.
    first->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second->object().setActive(true);
    // The render system arrives after both cameras and still finds the right one, so cameras need
    // not be created in any order relative to it.
    auto& rs = engine().addSubsystem<RenderSystem>(std::make_unique<HeadlessRenderer>(1080, 1920));
    EXPECT_EQ(RenderSystem::current(), &rs);
    EXPECT_EQ(rs.mainCamera(), second);
    engine().destroy(&second->object());
    frames(1);
    // The first camera still exists but is disabled, so there is nothing to fall back on.
    EXPECT_EQ(rs.mainCamera(), nullptr) << "a destroyed camera leaves the list";
}

// The window loop on SDL's dummy video driver: F11 and Alt+Enter switch full
// screen and back, and the window's place is written for the next run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>

#include "platform/backend/sdl/SdlWindowLoop.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/Engine.h"

using namespace engine;

namespace {

void pressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(WindowLoop, FullScreenTogglesWithF11AndAltEnterAndThePlaceIsKept) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "volley_window_loop_test";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "window.txt").string();
    std::filesystem::remove(file);
    saveWindowPlacement(file, {40, 50, 300, 500, false});  // below the minimum size

    // The dummy driver draws in software: the offscreen one loads GL libraries that
    // keep memory past the run.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine eng(1);
    WindowOptions options;
    options.vsync = false;
    options.placementFile = file;
    int frame = 0;
    bool afterF11 = false, afterAltEnter = true;
    int startWidth = 0, startHeight = 0;
    options.afterFrame = [&] {
        ++frame;
        if (frame == 1) {
            startWidth = eng.app().displayWidth;
            startHeight = eng.app().displayHeight;
            pressKey(SDLK_F11);
        } else if (frame == 3) {
            afterF11 = eng.app().fullScreen;
            pressKey(SDLK_RETURN, KMOD_LALT);
        } else if (frame == 5) {
            afterAltEnter = eng.app().fullScreen;
            return false;
        }
        return true;
    };
    ASSERT_GT(runWindowed(eng, options), 0) << "no offscreen window";
    EXPECT_TRUE(afterF11);
    EXPECT_FALSE(afterAltEnter);
    // The saved size was under the minimum: the window opened at the minimum.
    EXPECT_GE(startWidth, 360);
    EXPECT_GE(startHeight, 640);
    auto saved = loadWindowPlacement(file);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->fullScreen);
    EXPECT_GE(saved->width, 360);
    EXPECT_GE(saved->height, 640);
    std::filesystem::remove_all(dir);
}

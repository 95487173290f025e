// The window loop on SDL's dummy video driver: F11 and Alt+Enter switch full
// screen and back, and the window's place is written for the next run. Then on an X
// server with no window manager (Xvfb; skipped without it), where the window's real
// size is the server's to say.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlWindowLoop.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/Engine.h"

// Last: its macros (None, Bool) would rename the engine's own words.
#include <X11/Xlib.h>

using namespace engine;

namespace {

void pressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}

// An Xvfb of the test's own on a display it picks (-displayfd), 1920x1200, stopped
// at the end.
class Xvfb {
public:
    Xvfb() {
        std::string bin;
        std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
        for (std::string dir; std::getline(path, dir, ':');)
            if (::access((dir + "/Xvfb").c_str(), X_OK) == 0) {
                bin = dir + "/Xvfb";
                break;
            }
        int fds[2];
        if (bin.empty() || ::pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {bin, "-displayfd", fd, "-screen", "0", "1920x1200x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, bin.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char c;
        std::string number;
        while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    const std::string& display() const { return display_; }  // empty: none

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The one window shown on the server, as the server has it.
SDL_Rect shownWindow(Display* x) {
    Window root = DefaultRootWindow(x), parent, *children = nullptr;
    unsigned count = 0;
    SDL_Rect r{};
    if (!XQueryTree(x, root, &root, &parent, &children, &count)) return r;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable) r = {a.x, a.y, a.width, a.height};
    }
    if (children) XFree(children);
    return r;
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

namespace {

struct Seen {
    SDL_Rect window;  // as the server shows it
    int displayWidth, displayHeight;
    bool fullScreen;
};

// The window at its default size, then after F11, then after Alt+Enter, on `display`.
// In a child that leaves without the leak check: SDL's X back end and what it opens
// (Xlib, D-Bus) keep memory past the run.
std::vector<Seen> switchTwiceOn(const std::string& display) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        Display* x = XOpenDisplay(display.c_str());
        SDL_setenv("DISPLAY", display.c_str(), 1);
        SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
        SDL_setenv("SDL_RENDER_DRIVER", "software", 1);
        std::vector<Seen> seen;
        if (x) {
            Engine eng(1);
            WindowOptions options;
            options.vsync = false;
            int frame = 0;
            options.afterFrame = [&] {
                if (++frame % 10 != 0) return true;  // the server's answer has come by then
                seen.push_back({shownWindow(x), eng.app().displayWidth, eng.app().displayHeight, eng.app().fullScreen});
                if (seen.size() == 3) return false;
                pressKey(seen.size() == 1 ? SDLK_F11 : SDLK_RETURN, seen.size() == 1 ? KMOD_NONE : KMOD_LALT);
                return true;
            };
            runWindowed(eng, options);
        }
        const ssize_t bytes = static_cast<ssize_t>(seen.size() * sizeof(Seen));
        ::_exit(bytes == 0 || ::write(fds[1], seen.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 1);
    }
    ::close(fds[1]);
    std::vector<Seen> seen;
    Seen one;
    while (child > 0 && ::read(fds[0], &one, sizeof one) == static_cast<ssize_t>(sizeof one)) seen.push_back(one);
    ::close(fds[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    return seen;
}

}  // namespace

// No window manager: nothing moves or sizes the window for full screen, so the switch
// does, and the game lays out for the window the server shows, both ways.
TEST(WindowLoop, FullScreenWithoutAWindowManagerFillsTheScreenAndComesBack) {
    Xvfb server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb on this machine";
    const std::vector<Seen> seen = switchTwiceOn(server.display());
    ASSERT_EQ(seen.size(), 3u);
    const SDL_Rect before = seen[0].window;
    EXPECT_EQ(before.w, 450);
    EXPECT_EQ(before.h, 975);
    const SDL_Rect full{0, 0, 1920, 1200};
    const SDL_Rect expected[] = {before, full, before};
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].window.x, expected[i].x);
        EXPECT_EQ(seen[i].window.y, expected[i].y);
        EXPECT_EQ(seen[i].window.w, expected[i].w);
        EXPECT_EQ(seen[i].window.h, expected[i].h);
        EXPECT_EQ(seen[i].displayWidth, seen[i].window.w) << "the game lays out for the window shown";
        EXPECT_EQ(seen[i].displayHeight, seen[i].window.h);
        EXPECT_EQ(seen[i].fullScreen, i == 1);
    }
}

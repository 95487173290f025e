#include "platform/backend/sdl/SdlWindowLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/Tween.h"

namespace engine {

namespace {

// Close enough to a frame's time to start it rather than wait once more.
constexpr double kSlack = 0.0005;

// A saved spot counts only while some display still shows the window's title bar.
bool onSomeDisplay(const WindowPlacement& p) {
    const SDL_Rect title{p.x, p.y, p.width, 32};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds, overlap;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_IntersectRect(&title, &bounds, &overlap)) return true;
    }
    return false;
}

WindowPlacement startPlacement(const WindowOptions& options) {
    WindowPlacement p{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, false};
    if (options.placementFile.empty()) return p;
    if (auto saved = loadWindowPlacement(options.placementFile)) {
        p.width = std::max(saved->width, options.minWidth);
        p.height = std::max(saved->height, options.minHeight);
        p.fullScreen = saved->fullScreen;
        if (onSomeDisplay({saved->x, saved->y, p.width, p.height, false})) {
            p.x = saved->x;
            p.y = saved->y;
        }
    }
    return p;
}

// A quit (the window closed, SIGTERM) is asked for as SDL queues it, not a frame later.
int noteQuit(void* app, SDL_Event* e) {
    if (e->type == SDL_QUIT) requestQuit(*static_cast<AppState*>(app));
    return 0;
}

// An uncovered window may have lost the picture that was shown and not drawn since.
int noteExposed(void* rs, SDL_Event* e) {
    if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_EXPOSED)
        static_cast<RenderSystem*>(rs)->invalidate();
    return 0;
}

// The display's refresh period, for the display the window is on now; the game's
// target rate where the display does not say.
double refreshPeriod(SDL_Window* window, int targetFrameRate) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    int rate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    if (rate <= 0) rate = targetFrameRate > 0 ? targetFrameRate : 60;
    return 1.0 / rate;
}

// The windowed size and place, kept up to date while not full screen or maximised,
// so that leaving from full screen remembers the window it came from.
void noteWindowed(SDL_Window* window, WindowPlacement& p) {
    const Uint32 flags = SDL_GetWindowFlags(window);
    p.fullScreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window, &p.x, &p.y);
    SDL_GetWindowSize(window, &p.width, &p.height);
}

}  // namespace

long runWindowed(Engine& engine, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot start SDL video: ") + SDL_GetError());
        return -1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    WindowPlacement placement = startPlacement(options);
    // Full screen comes after, by the same switch as F11's: the window it leaves is the
    // one to go back to.
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), placement.x, placement.y, placement.width,
                                          placement.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return -1;
    }
    SDL_SetWindowMinimumSize(window, options.minWidth, options.minHeight);
    std::string error;
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::forWindow(window, options.vsync, error, true);
    if (!renderer) {
        Log::error(error);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return -1;
    }
    Log::info("window renderer: " + renderer->describe());

    // The input subsystem reads the drawable size, so the renderer must exist first.
    RenderSystem* rs = engine.subsystem<RenderSystem>();
    if (rs) Log::warning("runWindowed: the engine already has a render system; the window adds its own");
    SdlInput& input = engine.addSubsystem<SdlInput>(engine, window);
    RenderSystem& drawing = engine.addSubsystem<RenderSystem>(std::move(renderer));
    engine.tweens().useSteps(true);
    if (placement.fullScreen) input.toggleFullScreen();
    for (auto& step : options.startUp) step();
    if (options.onReady) options.onReady();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [freq] { return static_cast<double>(SDL_GetPerformanceCounter()) / freq; };
    double last = now();
    double tick = last;     // where the last frame fell on the display's refresh timeline
    double planned = 0;     // the wait the engine asked for before this frame
    long frames = 0;
    SDL_AddEventWatch(noteQuit, &engine.app());
    SDL_AddEventWatch(noteExposed, &drawing);
    // A quit asked for while the game was starting ends it before a first frame.
    SDL_PumpEvents();
    while (!engine.app().quitRequested) {
        const double frameStart = now();
        const float delta =
            static_cast<float>(FrameDemand::frameDelta(frameStart - last, options.maxDeltaSeconds, planned));
        last = frameStart;
        engine.frame(delta);
        ++frames;
        noteWindowed(window, placement);
        if (options.afterFrame && !options.afterFrame()) requestQuit(engine.app());
        if (engine.app().quitRequested) break;

        // The next frame falls on the display's next refresh, or as late as the engine
        // allows (FrameDemand), at most kLongestSleep away; input wakes the loop at the
        // next refresh. Waking a little late on the timeline never slows the rate.
        const double period = refreshPeriod(window, engine.timeState().targetFrameRate);
        tick = (frameStart - tick > 2 * period ? frameStart : tick) + period;
        const double due = std::max(tick, frameStart + engine.demand().sleep());
        planned = due - frameStart;
        for (;;) {
            const double t = now();
            if (engine.app().quitRequested || t >= due - kSlack) break;
            const bool waiting = SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
            if (waiting && t >= tick - kSlack) break;
            const int ms = std::max(1, static_cast<int>(std::lround(((waiting ? tick : due) - t) * 1000.0)));
            if (waiting)
                SDL_Delay(static_cast<Uint32>(ms));
            else
                SDL_WaitEventTimeout(nullptr, ms);
        }
    }
    // Gone for the player at once; what is left is saving and letting go.
    SDL_HideWindow(window);
    SDL_DelEventWatch(noteExposed, &drawing);
    SDL_DelEventWatch(noteQuit, &engine.app());
    engine.notifyQuit();
    if (!options.placementFile.empty()) saveWindowPlacement(options.placementFile, placement);
    // The window goes with the renderer, when the engine drops its subsystems (after
    // its objects, which may still unregister from the render system).
    return frames;
}

}  // namespace engine

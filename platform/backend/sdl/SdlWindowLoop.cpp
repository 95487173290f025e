#include "platform/backend/sdl/SdlWindowLoop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/WindowPlacement.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {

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
    engine.addSubsystem<RenderSystem>(std::move(renderer));
    if (placement.fullScreen) input.toggleFullScreen();
    if (options.onReady) options.onReady();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long frames = 0;
    SDL_AddEventWatch(noteQuit, &engine.app());
    // A quit asked for while the game was starting ends it before a first frame.
    SDL_PumpEvents();
    while (!engine.app().quitRequested) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        float delta = static_cast<float>(static_cast<double>(frameStart - last) / freq);
        last = frameStart;
        delta = std::clamp(delta, 0.0f, options.maxDeltaSeconds);
        engine.frame(delta);
        ++frames;
        noteWindowed(window, placement);
        if (options.afterFrame && !options.afterFrame()) requestQuit(engine.app());
        if (engine.app().quitRequested) break;

        // Pace to the target frame rate when vsync does not (off, or a faster display),
        // looking at the event queue every couple of milliseconds: a quit that comes
        // meanwhile ends the loop at once.
        int target = engine.timeState().targetFrameRate;
        if (target > 0) {
            const double budget = 1.0 / target;
            for (;;) {
                const double left = budget - static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
                if (left < 0.001) break;
                SDL_PumpEvents();
                if (engine.app().quitRequested) break;
                SDL_Delay(static_cast<Uint32>(std::min(left, 0.002) * 1000.0));
            }
        }
    }
    // Gone for the player at once; what is left is saving and letting go.
    SDL_HideWindow(window);
    SDL_DelEventWatch(noteQuit, &engine.app());
    engine.notifyQuit();
    if (!options.placementFile.empty()) saveWindowPlacement(options.placementFile, placement);
    // The window goes with the renderer, when the engine drops its subsystems (after
    // its objects, which may still unregister from the render system).
    return frames;
}

}  // namespace engine

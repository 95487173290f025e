#include "platform/backend/sdl/SdlWindowLoop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace engine {

long runWindowed(Engine& engine, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot start SDL video: ") + SDL_GetError());
        return -1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return -1;
    }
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
    engine.addSubsystem<SdlInput>(engine, window);
    engine.addSubsystem<RenderSystem>(std::move(renderer));
    if (options.onReady) options.onReady();

    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    long frames = 0;
    while (!engine.app().quitRequested) {
        Uint64 frameStart = SDL_GetPerformanceCounter();
        float delta = static_cast<float>(static_cast<double>(frameStart - last) / freq);
        last = frameStart;
        delta = std::clamp(delta, 0.0f, options.maxDeltaSeconds);
        engine.frame(delta);
        ++frames;
        if (options.afterFrame && !options.afterFrame()) break;

        // Pace to the target frame rate when vsync does not (off, or a faster display).
        int target = engine.timeState().targetFrameRate;
        if (target > 0) {
            double budget = 1.0 / target;
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
            if (spent + 0.001 < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    engine.notifyQuit();
    // The window goes with the renderer, when the engine drops its subsystems (after
    // its objects, which may still unregister from the render system).
    return frames;
}

}  // namespace engine

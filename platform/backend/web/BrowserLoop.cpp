#include "platform/backend/web/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <memory>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"

namespace engine {

namespace {

struct BrowserRun {
    Engine* engine = nullptr;
    WindowOptions options;
    double lastMs = 0;
};

void frame(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    const double now = emscripten_get_now();
    const float delta = std::clamp(static_cast<float>((now - run.lastMs) / 1000.0), 0.0f, run.options.maxDeltaSeconds);
    run.lastMs = now;
    run.engine->frame(delta);
    bool more = !run.engine->app().quitRequested && (!run.options.afterFrame || run.options.afterFrame());
    if (!more) {
        emscripten_cancel_main_loop();
        run.engine->notifyQuit();
    }
}

}  // namespace

long runInBrowser(Engine& engine, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot start SDL video: ") + SDL_GetError());
        return -1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          options.width, options.height, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("cannot open the canvas: ") + SDL_GetError());
        return -1;
    }
    std::string error;
    // The animation frames pace the loop; vsync would ask SDL to set a main loop's timing
    // before there is one.
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::forWindow(window, false, error, true);
    if (!renderer) {
        Log::error(error);
        SDL_DestroyWindow(window);
        return -1;
    }
    Log::info(std::string("canvas renderer: ") + (renderer->isSoftware() ? "software" : "WebGL"));
    engine.addSubsystem<SdlInput>(engine, window);
    engine.addSubsystem<RenderSystem>(std::move(renderer));
    if (options.onReady) options.onReady();

    // Lives as long as the page: the browser calls frame() with it.
    static BrowserRun run;
    run.engine = &engine;
    run.options = options;
    run.lastMs = emscripten_get_now();
    emscripten_set_main_loop_arg(frame, &run, 0, true);
    return 0;  // not reached: the call above hands the page to the browser
}

std::string pageFolder() {
    return emscripten_run_script_string("new URL('.', document.baseURI).href");
}

}  // namespace engine

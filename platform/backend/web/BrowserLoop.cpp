#include "platform/backend/web/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/web/PageInput.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/Tween.h"

namespace engine {

namespace {

constexpr const char* kCanvas = "#canvas";

struct BrowserRun {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SdlRenderer* renderer = nullptr;  // the RenderSystem's
    size_t stepsDone = 0;  // of options.startUp
    WindowOptions options;
    double lastMs = 0;
    double dueMs = 0;    // when the engine next needs a frame (FrameDemand)
    double sleptMs = 0;  // the sleep it asked for before this frame
    int pageWidth = 0, pageHeight = 0;  // the canvas's size on the page, in points
    double pixelRatio = 0;
};

// The later package still on its way (index.html).
EM_JS(bool, filesComing, (), { return !!Module.filesComing; });

// The canvas's size on the page (the page's inner size: index.html), in whole points.
bool pageSize(int& w, int& h) {
    double cw = 0, ch = 0;
    if (emscripten_get_element_css_size(kCanvas, &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1 || ch < 1)
        return false;
    w = static_cast<int>(cw + 0.5);
    h = static_cast<int>(ch + 0.5);
    return true;
}

// The page's safe-area insets in CSS pixels (top, right, bottom, left), read from a
// hidden probe padded by them; the viewport tag's viewport-fit=cover lets them through.
EM_JS(void, readSafeAreaInsets, (int* out), {
    var probe = Module.safeAreaProbe;
    if (!probe) {
        probe = document.createElement('div');
        probe.style.cssText = 'position:fixed;left:0;top:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
            'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px)';
        document.body.appendChild(probe);
        Module.safeAreaProbe = probe;
    }
    var style = getComputedStyle(probe);
    var sides = [style.paddingTop, style.paddingRight, style.paddingBottom, style.paddingLeft];
    for (var i = 0; i < 4; i++) HEAP32[(out >> 2) + i] = Math.ceil(parseFloat(sides[i]) || 0);
});

// What the browser is set to, for the settings a player has not chosen: reduced
// motion, and a text size well above the default 16 CSS pixels (out[1]: 1).
EM_JS(void, readPagePreferences, (int* out), {
    var calm = window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
    var size = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
    HEAP32[out >> 2] = calm ? 1 : 0;
    HEAP32[(out >> 2) + 1] = size >= 16 * 1.2 ? 1 : 0;
});

// The frame keeps clear of the notches and rounded corners: the insets in the
// canvas's pixels go to the layout before the next resize fits the frame.
void followSafeArea(Engine& engine, double ratio) {
    int css[4] = {};
    readSafeAreaInsets(css);
    auto px = [ratio](int v) { return static_cast<int>(std::ceil(v * ratio)); };
    engine.app().displayInsets = {px(css[3]), px(css[1]), px(css[0]), px(css[2])};
}

// The canvas's pixels follow the page's size and pixel ratio (a resize, a phone turned,
// a zoom): SDL then sizes the canvas to points × ratio and reports the change, and the
// input's refresh fits the portrait frame into the new display.
void followPage(BrowserRun& run) {
    int w = 0, h = 0;
    const double ratio = emscripten_get_device_pixel_ratio();
    if (!pageSize(w, h) || (w == run.pageWidth && h == run.pageHeight && ratio == run.pixelRatio)) return;
    run.pageWidth = w;
    run.pageHeight = h;
    run.pixelRatio = ratio;
    followSafeArea(*run.engine, ratio);
    // SDL resizes the canvas for a new ratio but reports only a new size in points.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(run.window, &ww, &wh);
    if (ww == w && wh == h) SDL_SetWindowSize(run.window, w + 1, h);
    SDL_SetWindowSize(run.window, w, h);
}

void frame(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    const double now = emscripten_get_now();
    followPage(run);
    // The animation frames come at the display's refresh; one with no input before the
    // time the engine asked for runs nothing, and the canvas shows no new frame.
    if (now < run.dueMs && !pageInputPending() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) != SDL_TRUE) return;
    const float delta = static_cast<float>(
        FrameDemand::frameDelta((now - run.lastMs) / 1000.0, run.options.maxDeltaSeconds, run.sleptMs / 1000.0));
    run.lastMs = now;
    pageInputBeforeFrame(*run.engine);
    run.engine->app().filesComing = filesComing();
    run.engine->frame(delta);
    // A picture still to upload (BrowserPages) goes up after a frame, one a frame, so
    // none has to take them all; one drawn before that went up as it was drawn. Another
    // frame comes for the next, even on a still screen.
    if (run.renderer->fillOnePending()) run.engine->demand().nextFrame();
    pageInputAfterFrame(*run.engine);
    run.sleptMs = run.engine->demand().sleep() * 1000.0;
    run.dueMs = now + run.sleptMs;
    // A page is never left dead: quitting hands it back to the browser (assets/web/history.js),
    // which leaves it or, with nowhere to go back to, says the tab can be closed.
    AppState& app = run.engine->app();
    if (app.quitRequested) {
        app.quitRequested = false;
        emscripten_run_script("if (Module.onQuit) Module.onQuit()");
    }
    if (run.options.afterFrame && !run.options.afterFrame()) {
        emscripten_cancel_main_loop();
        run.engine->notifyQuit();
    }
}

// The page's start-up, a task each, so that none holds the page for long: the window
// (with main), the renderer (the WebGL context and its shaders), each step of the
// caller's, its onReady, each waiting picture's upload, then the frames.
void startFrames(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    run.lastMs = emscripten_get_now();
    emscripten_set_main_loop_arg(frame, &run, 0, false);
}

void fillBeforeFrames(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    emscripten_async_call(run.renderer->fillOnePending() ? fillBeforeFrames : startFrames, &run, 0);
}

void nextStartUpStep(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    if (run.stepsDone < run.options.startUp.size()) {
        run.options.startUp[run.stepsDone++]();
        emscripten_async_call(nextStartUpStep, &run, 0);
        return;
    }
    if (run.options.onReady) run.options.onReady();
    emscripten_async_call(fillBeforeFrames, &run, 0);
}

void openRenderer(void* arg) {
    BrowserRun& run = *static_cast<BrowserRun*>(arg);
    std::string error;
    // The animation frames pace the loop; vsync would ask SDL to set a main loop's timing
    // before there is one.
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::forWindow(run.window, false, error, true);
    if (!renderer) {
        Log::error(error);
        emscripten_run_script("if (Module.onNoCanvas) Module.onNoCanvas()");
        return;
    }
    Log::info(std::string("canvas renderer: ") + (renderer->isSoftware() ? "software" : "WebGL"));
    Engine& engine = *run.engine;
    followSafeArea(engine, emscripten_get_device_pixel_ratio());
    int wishes[2] = {};
    readPagePreferences(wishes);
    engine.app().prefersReducedMotion = wishes[0] != 0;
    engine.app().prefersLargeText = wishes[1] != 0;
    engine.addSubsystem<SdlInput>(engine, run.window);
    attachPageInput(engine);
    engine.app().asksBeforeQuit = false;
    run.renderer = renderer.get();
    engine.addSubsystem<RenderSystem>(std::move(renderer));
    engine.tweens().useSteps(true);
    emscripten_async_call(nextStartUpStep, &run, 0);
}

}  // namespace

long runInBrowser(Engine& engine, const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("cannot start SDL video: ") + SDL_GetError());
        return -1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int w = options.width, h = options.height;
    const bool sized = pageSize(w, h);
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                          SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::error(std::string("cannot open the canvas: ") + SDL_GetError());
        return -1;
    }
    // Lives as long as the page: the browser calls the stages and frame() with it.
    static BrowserRun run;
    run.engine = &engine;
    run.window = window;
    // The canvas already has the page's size and ratio: the first frame need not set them again.
    if (sized) {
        run.pageWidth = w;
        run.pageHeight = h;
        run.pixelRatio = emscripten_get_device_pixel_ratio();
    }
    run.options = options;
    emscripten_async_call(openRenderer, &run, 0);
    // Leaves main with the caller's frames kept, as a main loop would.
    emscripten_exit_with_live_runtime();
}

std::string pageFolder() {
    return emscripten_run_script_string("new URL('.', document.baseURI).href");
}

}  // namespace engine

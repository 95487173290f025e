#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/io/DesktopOpen.h"

namespace engine {

SdlInput::SdlInput(Engine& engine, SDL_Window* window) : engine_(engine), window_(window) {
    // Touch and mouse each report once; no synthesized duplicates.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    TextInputState& text = engine_.textInput();
    text.onActiveChanged = [](bool on) {
        if (on)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    };
    if (!text.active) SDL_StopTextInput();
#ifdef __EMSCRIPTEN__
    engine_.app().urlOpener = [](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::warning("cannot open " + url + ": " + SDL_GetError());
        return false;
    };
#else
    engine_.app().urlOpener = [refused = engine_.app().urlRefusals](const std::string& url) {
        return openInDesktop(url, refused);
    };
#endif
    refreshScreenSize();
}

SdlInput::~SdlInput() {
    engine_.textInput().onActiveChanged = nullptr;
    engine_.app().urlOpener = nullptr;
}

void SdlInput::refreshScreenSize() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_Renderer* r = SDL_GetRenderer(window_);
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0) return;
    AppState& app = engine_.app();
    setDisplaySize(app, w, h);
    app.fullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlInput::toggleFullScreen() {
    if (!window_) return;
    const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::warning(std::string("cannot switch full screen: ") + SDL_GetError());
        return;
    }
    refreshScreenSize();
}

bool SdlInput::toScreen(float x, float y, Vec2& out) const {
    const AppState& app = engine_.app();
    float sx = 1, sy = 1;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = static_cast<float>(app.displayWidth) / static_cast<float>(ww);
            sy = static_cast<float>(app.displayHeight) / static_cast<float>(wh);
        }
    }
    return displayToFrame(app, {x * sx, static_cast<float>(app.displayHeight) - y * sy}, out);
}

bool SdlInput::fingerToScreen(float nx, float ny, Vec2& out) const {
    const AppState& app = engine_.app();
    return displayToFrame(
        app, {nx * static_cast<float>(app.displayWidth), (1.0f - ny) * static_cast<float>(app.displayHeight)}, out);
}

void SdlInput::pointerDown(Vec2 p) {
    engine_.pointer().push({PointerEvent::Kind::Down, p});
    engine_.pointer().setState(true, p);
}

void SdlInput::pointerMove(Vec2 p) {
    engine_.pointer().push({PointerEvent::Kind::Move, p});
    engine_.pointer().setState(true, p);
}

void SdlInput::pointerUp(Vec2 p) {
    engine_.pointer().push({PointerEvent::Kind::Up, p});
    engine_.pointer().setState(false, p);
}

void SdlInput::onInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlInput::handle(const SDL_Event& e) {
    AppState& app = engine_.app();
    TextInputState& text = engine_.textInput();
    switch (e.type) {
    case SDL_QUIT: requestQuit(app); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: refreshScreenSize(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!app.focused) engine_.notifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (app.focused) engine_.notifyFocus(false);
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 || (e.key.keysym.sym == SDLK_RETURN &&
                                                                (e.key.keysym.mod & KMOD_ALT) != 0))) {
            toggleFullScreen();
        } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
            if (!e.key.repeat) app.backKeyDownThisFrame = true;
            app.backKeyHeld = true;
        } else if (text.active) {
            if (e.key.keysym.sym == SDLK_BACKSPACE) ++text.backspaces;
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) text.submitted = true;
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) app.backKeyHeld = false;
        break;
    case SDL_TEXTINPUT:
        if (text.active) text.typed += e.text.text;
        break;
    // A press beside the frame is ignored; a press inside is followed wherever it goes.
    case SDL_MOUSEBUTTONDOWN: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
        Vec2 p;
        if (!toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p)) break;
        mouseDown_ = true;
        pointerDown(p);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        Vec2 p;
        toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), p);
        pointerMove(p);
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        Vec2 p;
        toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), p);
        pointerUp(p);
        break;
    }
    case SDL_FINGERDOWN: {
        if (mouseDown_) break;
        Vec2 p;
        if (!fingerToScreen(e.tfinger.x, e.tfinger.y, p)) break;
        if (fingerDown_) {
            if (!app.multiTouchEnabled) break;  // the first finger keeps the pointer
            pointerUp(engine_.pointer().position());
        }
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        pointerDown(p);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        Vec2 p;
        fingerToScreen(e.tfinger.x, e.tfinger.y, p);
        if (e.type == SDL_FINGERMOTION) {
            pointerMove(p);
        } else {
            fingerDown_ = false;
            pointerUp(p);
        }
        break;
    }
    default: break;
    }
}

}  // namespace engine

#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/base/Log.h"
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
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool on = (flags & SDL_WINDOW_FULLSCREEN) == 0;
    // On X, SDL takes the display's size for the window's at once, but only a window
    // manager moves and sizes it: without one the window stayed as it was and the game
    // laid out for a picture larger than it. So the window is put over the display first
    // (a window manager then does the same) and put back where it was after.
    const bool onX = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (on && onX) {
        windowed_ = {};
        if ((flags & SDL_WINDOW_MAXIMIZED) == 0) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        }
        SDL_Rect display;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
        }
    }
    const bool switched = SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    if (!switched) Log::warning(std::string("cannot switch full screen: ") + SDL_GetError());
    // Back where it was on the way out, or when the way in failed.
    if (onX && windowed_.w > 0 && on != switched) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    refreshScreenSize();
}

Vec2 SdlInput::mousePicture(int x, int y) const {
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
    // SDL names the point the mouse is on; the press is at its middle, so the top row
    // and the edges of the frame take one too.
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy};
}

Vec2 SdlInput::fingerPicture(float nx, float ny) const {
    const AppState& app = engine_.app();
    return {nx * static_cast<float>(app.displayWidth), ny * static_cast<float>(app.displayHeight)};
}

bool SdlInput::point(PointerEvent::Kind kind, Vec2 picture) {
    return pointerAtPicture(engine_.app(), engine_.pointer(), kind, picture);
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
            if (!e.key.repeat) app.backKeyEvents.push_back(true);
        } else if (text.active && !text.submitted) {  // Return ended the editing
            if (e.key.keysym.sym == SDLK_BACKSPACE) text.typed += TextInputState::kBackspace;
            if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) text.submitted = true;
        }
        break;
    case SDL_KEYUP:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) app.backKeyEvents.push_back(false);
        break;
    case SDL_TEXTINPUT:
        if (text.active && !text.submitted) text.typed += e.text.text;
        break;
    // A press beside the frame is ignored; a press inside is followed wherever it goes.
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
        mouseDown_ = point(PointerEvent::Kind::Down, mousePicture(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        point(PointerEvent::Kind::Move, mousePicture(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        point(PointerEvent::Kind::Up, mousePicture(e.button.x, e.button.y));
        break;
    case SDL_FINGERDOWN: {
        if (mouseDown_) break;
        const Vec2 at = fingerPicture(e.tfinger.x, e.tfinger.y);
        Vec2 frame;
        if (!pictureToFrame(app, at, frame)) break;
        if (fingerDown_) {
            if (!app.multiTouchEnabled) break;  // the first finger keeps the pointer
            PointerQueue& pointer = engine_.pointer();
            pointer.report(PointerEvent::Kind::Up, pointer.position(), true);
        }
        fingerDown_ = point(PointerEvent::Kind::Down, at);
        finger_ = e.tfinger.fingerId;
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        point(e.type == SDL_FINGERUP ? PointerEvent::Kind::Up : PointerEvent::Kind::Move,
              fingerPicture(e.tfinger.x, e.tfinger.y));
        break;
    default: break;
    }
}

}  // namespace engine

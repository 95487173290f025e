#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/Log.h"
#include "platform/io/DesktopOpen.h"

namespace engine {

namespace {

using NavKey = AppState::NavKey;

std::optional<NavKey> navForKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return NavKey::Up;
    case SDLK_DOWN: return NavKey::Down;
    case SDLK_LEFT: return NavKey::Left;
    case SDLK_RIGHT: return NavKey::Right;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return NavKey::Press;
    case SDLK_r: return NavKey::Recall;
    case SDLK_t: return NavKey::Rocket;
    case SDLK_f: return NavKey::FastForward;
    case SDLK_p: return NavKey::Pause;
    default: return std::nullopt;
    }
}

std::optional<NavKey> navForButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return NavKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return NavKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return NavKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return NavKey::Right;
    case SDL_CONTROLLER_BUTTON_A: return NavKey::Press;
    case SDL_CONTROLLER_BUTTON_Y: return NavKey::Recall;
    case SDL_CONTROLLER_BUTTON_X: return NavKey::Rocket;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return NavKey::FastForward;
    case SDL_CONTROLLER_BUTTON_START: return NavKey::Pause;
    default: return std::nullopt;
    }
}

// A stick steps the focus once it is tilted past half way, and again only after it
// came back near the middle.
constexpr float kStickStep = 0.5f, kStickRearm = 0.3f;
// Tilts below these are the stick's or trigger's rest, not an aim.
constexpr float kStickDead = 0.25f, kTriggerDead = 0.1f;

float axisValue(int raw) { return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f); }

}  // namespace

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
    // Controllers plugged in before the start report as added once the subsystem runs.
    if (window_) {
        controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!controllersStarted_) Log::warning(std::string("no game controllers: ") + SDL_GetError());
    }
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
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    engine_.textInput().onActiveChanged = nullptr;
    engine_.app().urlOpener = nullptr;
}

void SdlInput::refreshScreenSize() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_Renderer* r = SDL_GetRenderer(window_);
    // The renderer's output is in real pixels, which a high-DPI window has more of than points;
    // the window size stands in when there is no renderer.
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
    // An empty size keeps the last good one.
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
            // Keys let go elsewhere never come back up here.
            held_.keyLeft = held_.keyRight = held_.keyFine = false;
            updateAim();
            break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: key(e); break;
    case SDL_CONTROLLERDEVICEADDED: controllerAdded(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: controllerRemoved(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: controllerButton(e); break;
    case SDL_CONTROLLERAXISMOTION: controllerAxis(e.caxis.axis, e.caxis.value); break;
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

void SdlInput::key(const SDL_Event& e) {
    AppState& app = engine_.app();
    TextInputState& text = engine_.textInput();
    const SDL_Keycode sym = e.key.keysym.sym;
    const bool down = e.type == SDL_KEYDOWN;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        if (!down || !e.key.repeat) app.backKeyEvents.push_back(down);
        return;
    }
    if (sym == SDLK_LEFT) held_.keyLeft = down && !text.active;
    if (sym == SDLK_RIGHT) held_.keyRight = down && !text.active;
    held_.keyFine = (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) ? down : (e.key.keysym.mod & KMOD_SHIFT) != 0;
    updateAim();
    if (!down) return;
    if (!e.key.repeat && (sym == SDLK_F11 || (sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
        toggleFullScreen();
    } else if (text.active) {
        // Return ended the editing; the field's keys are its own.
        if (text.submitted) return;
        if (sym == SDLK_BACKSPACE) text.typed += TextInputState::kBackspace;
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) text.submitted = true;
    } else if (auto nav = navForKey(sym)) {
        // Held arrows step the focus again at the keyboard's own rate; the rest act once.
        const bool direction = *nav <= NavKey::Right;
        if (!e.key.repeat || direction) app.navEvents.push_back(*nav);
    }
}

void SdlInput::controllerAdded(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::warning(std::string("cannot open a game controller: ") + SDL_GetError());
        return;
    }
    // Open twice (one plugged in as the subsystem started): SDL counts, so one close.
    if (std::find(controllers_.begin(), controllers_.end(), c) != controllers_.end()) {
        SDL_GameControllerClose(c);
        return;
    }
    controllers_.push_back(c);
    Log::info(std::string("game controller: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
}

void SdlInput::controllerRemoved(int32_t instanceId) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(), [instanceId](SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == instanceId;
    });
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    // What it held goes with it; another controller reports its own on its next move.
    held_.padLeft = held_.padRight = false;
    held_.stickX = held_.stickY = held_.triggerLeft = held_.triggerRight = 0;
    held_.stickDirX = held_.stickDirY = 0;
    updateAim();
}

void SdlInput::controllerButton(const SDL_Event& e) {
    AppState& app = engine_.app();
    const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
    const int button = e.cbutton.button;
    if (button == SDL_CONTROLLER_BUTTON_B) {
        app.backKeyEvents.push_back(down);
        return;
    }
    if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) held_.padLeft = down;
    if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) held_.padRight = down;
    updateAim();
    if (!down) return;
    if (auto nav = navForButton(button)) app.navEvents.push_back(*nav);
}

void SdlInput::controllerAxis(int axis, int value) {
    AppState& app = engine_.app();
    const float v = axisValue(value);
    auto step = [&app](float tilt, int& dir, NavKey less, NavKey more) {
        if (std::fabs(tilt) < kStickRearm) dir = 0;
        const int now = tilt >= kStickStep ? 1 : tilt <= -kStickStep ? -1 : 0;
        if (now != 0 && now != dir) {
            dir = now;
            app.navEvents.push_back(now < 0 ? less : more);
        }
    };
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        held_.stickX = v;
        step(v, held_.stickDirX, NavKey::Left, NavKey::Right);
        break;
    case SDL_CONTROLLER_AXIS_LEFTY:  // down is positive
        held_.stickY = v;
        step(v, held_.stickDirY, NavKey::Up, NavKey::Down);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: held_.triggerLeft = std::max(0.0f, v); break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: held_.triggerRight = std::max(0.0f, v); break;
    default: return;
    }
    updateAim();
}

void SdlInput::updateAim() {
    AppState& app = engine_.app();
    float axis = static_cast<float>((held_.keyRight || held_.padRight) - (held_.keyLeft || held_.padLeft));
    if (std::fabs(held_.stickX) >= kStickDead)
        axis += (held_.stickX - std::copysign(kStickDead, held_.stickX)) / (1 - kStickDead);
    const bool triggers = held_.triggerLeft >= kTriggerDead || held_.triggerRight >= kTriggerDead;
    if (triggers) axis += (held_.triggerRight >= kTriggerDead) - (held_.triggerLeft >= kTriggerDead);
    app.aimAxis = std::clamp(axis, -1.0f, 1.0f);
    app.aimFine = held_.keyFine || triggers;
}

}  // namespace engine

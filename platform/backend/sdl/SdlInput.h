#pragma once
// Keyboard, mouse, touch and window events from SDL into the engine, each in the order
// it came (the back key's presses queue for the frame; see takeBackKey).
// The mouse and the first finger drive ONE pointer in engine.pointer(): Down, Move
// (only while pressed: hover is not reported) and Up, in bottom-left-origin pixels
// of the drawable. In single-touch mode (Input::multiTouchEnabled() false) a second
// finger is ignored until the first lifts; with multi-touch on, a new finger takes
// the pointer over (the old one ends with Up where it was). Positions are in the
// portrait frame's pixels, mapped as scripts' are (pointerAtPicture); a press beside
// the frame is ignored.
// Escape and the phone's back button are the back key; F11 and Alt+Enter switch
// full screen. Typing feeds engine.textInput() while a field edits.
// Keys and game controllers (plugged in and out at any time) work the screens through
// AppState's nav queue and held aim: arrows / d-pad / left stick move (and aim), Enter,
// Space / A press (and shoot), Escape / B is the back key; R / Y recall, T / X the
// rocket, F / right shoulder fast-forward, P / Start pause; Shift or the triggers aim
// in fine steps.
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

class SdlInput : public Subsystem {
public:
    // The window gives the pixel scale (high-DPI) and the drawable size; null works
    // for tests that feed events by hand, with points taken as pixels.
    SdlInput(Engine& engine, SDL_Window* window);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    void onInput() override;
    // One event, as onInput() handles it (tests push synthetic ones here).
    void handle(const SDL_Event& event);
    // Reads the drawable size into engine.app() (display, frame, safe area).
    void refreshScreenSize();
    // Between the window and the desktop-sized full screen.
    void toggleFullScreen();

private:
    // A window point, or 0..1 of the window for a finger, as a point of the picture.
    Vec2 mousePicture(int x, int y) const;
    Vec2 fingerPicture(float nx, float ny) const;
    bool point(PointerEvent::Kind kind, Vec2 picture);
    void key(const SDL_Event& e);
    void controllerAdded(int deviceIndex);
    void controllerRemoved(int32_t instanceId);
    void controllerButton(const SDL_Event& e);
    void controllerAxis(int axis, int value);
    // The held aim from every source, into engine.app().
    void updateAim();

    Engine& engine_;
    SDL_Window* window_;
    // Where the window was before full screen, to go back to (X only; w 0: none).
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
    bool controllersStarted_ = false;
    std::vector<_SDL_GameController*> controllers_;
    // What holds the aim: keys and d-pad (left, right), the stick's and triggers' tilt.
    struct {
        bool keyLeft = false, keyRight = false, keyFine = false;
        bool padLeft = false, padRight = false;
        float stickX = 0, stickY = 0, triggerLeft = 0, triggerRight = 0;
        int stickDirX = 0, stickDirY = 0;  // the direction the stick last stepped, while tilted
    } held_;
};

}  // namespace engine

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
#include <cstdint>

#include "platform/core/Engine.h"

struct SDL_Window;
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

    Engine& engine_;
    SDL_Window* window_;
    // Where the window was before full screen, to go back to (X only; w 0: none).
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
};

}  // namespace engine

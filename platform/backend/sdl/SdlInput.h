#pragma once
// Keyboard, mouse, touch and window events from SDL into the engine, once a frame.
// The mouse and the first finger drive ONE pointer in engine.pointer(): Down, Move
// (only while pressed: hover is not reported) and Up, in bottom-left-origin pixels
// of the drawable. In single-touch mode (Input::multiTouchEnabled() false) a second
// finger is ignored until the first lifts; with multi-touch on, a new finger takes
// the pointer over (the old one ends with Up where it was). Positions are in the
// portrait frame's pixels (engine.app()); a press beside the frame is ignored.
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
    // Window points, or 0..1 of the window for a finger -> frame pixels, y up;
    // false outside the frame.
    bool toScreen(float windowX, float windowY, Vec2& out) const;
    bool fingerToScreen(float nx, float ny, Vec2& out) const;
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);

    Engine& engine_;
    SDL_Window* window_;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
};

}  // namespace engine

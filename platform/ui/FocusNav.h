#pragma once
// Keys and controllers on the screens: a focus ring over one of the buttons on top (what
// a tap at its middle would reach), moved by AppState's nav keys to the nearest button
// in the pressed direction; a press taps the focused button there, through the pointer
// queue, so it is the very tap a finger makes. The ring shows from the first nav key
// and hides at the first real press, so nothing changes for a finger. In a scroll
// view the arrows scroll on past the rows in view. UiInput runs it
// before it routes the frame's pointer events.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Math.h"

namespace engine {

class Canvas;
class Engine;
class SceneObject;
class UiInput;

class FocusNav {
public:
    using NavKey = AppState::NavKey;

    struct Target {
        SceneObject* object;
        Rect rect;  // screen pixels
    };

    ~FocusNav();

    void run(Engine& engine, UiInput& input);

    // A screen that takes some keys itself (the play area's aim) gets each one first;
    // true when it used it. One at a time; the owner clears it when it goes.
    void setClaim(std::function<bool(NavKey)> claim) { claim_ = std::move(claim); }
    void clearClaim() { claim_ = nullptr; }

    // The buttons a tap reaches now: on the frame, on top where they are, in reading
    // order (top row first, left to right).
    void targets(Engine& engine, UiInput& input, std::vector<Target>& out);
    // Taps the middle of an object that is one of the targets; false when it is not
    // (hidden, covered, outside the frame).
    bool press(Engine& engine, UiInput& input, const SceneObject& object);
    // Taps the active object of that name when it is a target.
    bool pressNamed(Engine& engine, UiInput& input, std::string_view name);

    SceneObject* focused() const { return focused_; }
    bool ringShown() const { return shown_; }
    // The ring's object is going away.
    void forgetRing() { ring_ = nullptr; }

    // The target nearest in a direction from a rect, or -1 (also for tests).
    static int neighbour(const std::vector<Target>& targets, Rect from, NavKey direction);

private:
    // The arrow has no button left that way: scrolls a list on; false when nothing moved.
    bool scrollOn(UiInput& input, const Target& at, NavKey direction);
    void showRing(Engine& engine, bool on);
    void placeRing();

    std::function<bool(NavKey)> claim_;
    std::vector<Target> targets_;
    std::vector<Canvas*> canvases_;
    // Compared with the live targets only, never followed: it may have gone.
    SceneObject* focused_ = nullptr;
    Rect lastRect_{};
    bool shown_ = false;
    SceneObject* ring_ = nullptr;
};

}  // namespace engine

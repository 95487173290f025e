#pragma once
// One pointer (mouse or first finger). Positions are screen pixels with the origin at
// the bottom left, y up, as game code and camera conversions expect. Backends and the
// script driver queue events; the UI event system drains the queue each frame.
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind;
    Vec2 position;
};

class PointerQueue {
public:
    PointerQueue() { events_.reserve(64); }
    // A position that is not a finite number (a broken device or script) is dropped: it
    // would aim and fire along nothing.
    void push(PointerEvent e) {
        if (std::isfinite(e.position.x) && std::isfinite(e.position.y)) events_.push_back(e);
    }
    // The caller takes the events; the queue keeps its capacity.
    template <class F> void drain(F&& handle) {
        for (size_t i = 0; i < events_.size(); ++i) handle(events_[i]);
        events_.clear();
    }
    // A device's press, move or release: a press counts only inside the frame, and its
    // moves and release are then followed wherever they go; a move or release with no
    // press taken is dropped. False when the event was dropped.
    bool report(PointerEvent::Kind kind, Vec2 position, bool inFrame) {
        if (!std::isfinite(position.x) || !std::isfinite(position.y)) return false;
        if (kind == PointerEvent::Kind::Down ? !inFrame : !pressed_) return false;
        events_.push_back({kind, position});
        pressed_ = kind != PointerEvent::Kind::Up;
        position_ = position;
        return true;
    }
    bool pressed() const { return pressed_; }
    Vec2 position() const { return position_; }
    bool hasPress() const {
        for (const PointerEvent& e : events_)
            if (e.kind == PointerEvent::Kind::Down) return true;
        return false;
    }

private:
    std::vector<PointerEvent> events_;
    bool pressed_ = false;
    Vec2 position_{};
};

// Keyboard text for input fields: what was typed this frame, and the on-screen
// keyboard switch that the backend turns into SDL text input.
struct TextInputState {
    // A backspace in `typed`: the keys' order counts ("ab", backspace, "c" is "ac").
    static constexpr char kBackspace = '\b';
    std::string typed;  // UTF-8 typed this frame, backspaces among it in order
    bool submitted = false;  // Return pressed this frame
    bool active = false;     // an input field is editing
    std::function<void(bool)> onActiveChanged;  // set by the backend

    void setActive(bool on) {
        if (active == on) return;
        active = on;
        if (onActiveChanged) onActiveChanged(on);
    }
    // Types what turns `from` into `to` (a whole text handed over, as a phone's keyboard
    // does): backspaces over what follows their common start, then the rest of `to`, so
    // it reaches the field as keys would. Whole UTF-8 characters only.
    void retype(std::string_view from, std::string_view to) {
        size_t same = 0;
        while (same < from.size() && same < to.size() && from[same] == to[same]) ++same;
        while (same > 0 && same < from.size() && (static_cast<unsigned char>(from[same]) & 0xC0) == 0x80) --same;
        for (size_t i = same; i < from.size(); ++i)
            if ((static_cast<unsigned char>(from[i]) & 0xC0) != 0x80) typed += kBackspace;
        typed.append(to.substr(same));
    }
    void clearFrame() {
        typed.clear();
        submitted = false;
    }
};

}  // namespace engine

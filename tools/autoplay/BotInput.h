#pragma once
// What the bot's hand can do: pointer events in picture pixels, a tap on a named
// object that shows, and frames until something holds. Frames are fixed 1/60 s.
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Pointer.h"

namespace volley::bot {

inline constexpr float kFrame = 1.0f / 60.0f;

void push(engine::Engine& e, engine::PointerEvent::Kind kind, engine::Vec2 picture);
// Down and up on the middle of a named object ("a/b" paths too) that shows on
// screen, a frame each; false when there is no such object.
bool tapNamed(engine::Engine& e, const char* name);
// A press dragged from one picture point to another over `frames` frames.
void dragPicture(engine::Engine& e, engine::Vec2 from, engine::Vec2 to, int frames);

template <class F> bool framesUntil(engine::Engine& e, float seconds, F done) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
        if (done()) return true;
        e.frame(kFrame);
    }
    return done();
}

}  // namespace volley::bot

/*
 * Taps and drags here run one fixed frame after each event they push, so press, moves and release
 * reach the game in separate frames; push alone runs none.
 */
#include "tools/autoplay/BotInput.h"

#include "platform/core/SceneObject.h"
#include "tools/driver/Inspect.h"

namespace volley::bot {

using engine::PointerEvent;
using engine::Vec2;

void push(engine::Engine& e, PointerEvent::Kind kind, Vec2 picture) {
    engine::pointerAtPicture(e.app(), e.pointer(), kind, picture);
}

bool tapNamed(engine::Engine& e, const char* name) {
    engine::SceneObject* o = e.findObject(name);
    engine::Rect r;
    // On failure no event is pushed and no frame runs.
    if (!o || !inspectScreenRect(*o, r) || r.w <= 0 || r.h <= 0) return false;
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    push(e, PointerEvent::Kind::Down, c);
    e.frame(kFrame);
    push(e, PointerEvent::Kind::Up, c);
    e.frame(kFrame);
    return true;
}

void dragPicture(engine::Engine& e, Vec2 from, Vec2 to, int frames) {
    push(e, PointerEvent::Kind::Down, from);
    e.frame(kFrame);
    for (int i = 1; i <= frames; ++i) {
        // Counting from 1 makes the last move land on `to`: 4 frames give 1/4, 1/2, 3/4, 1.
        push(e, PointerEvent::Kind::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        e.frame(kFrame);
    }
    push(e, PointerEvent::Kind::Up, to);
    e.frame(kFrame);
}

}  // namespace volley::bot

/*
 * Turns queued pointer events into handler calls through one shared record, press_. A down fills
 * it with the handlers found from the hit object up its parents; moves and the release then
 * deliver to those lists, and reset empties them. Handlers may cancel the press or go away while
 * one of them is being called, so press_.active is checked again after a delivery before the press
 * goes on.
 */
#include "platform/ui/UiInput.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/WorldInputArea.h"

namespace engine {

namespace {
// Up to this many handlers in a list fit without allocating during a press; the lists can still
// grow past it.
constexpr size_t kReserve = 16;

// An object counts as under itself, and a null one is under nothing, so a press on empty space is
// outside the edited field.
bool isUnder(const SceneObject* o, const SceneObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}
}  // namespace

UiInput::UiInput() {
    press_.down.reserve(kReserve);
    press_.up.reserve(kReserve);
    press_.click.reserve(kReserve);
    press_.beginDrag.reserve(kReserve);
    press_.drag.reserve(kReserve);
    press_.endDrag.reserve(kReserve);
    canvasScratch_.reserve(32);
    areaScratch_.reserve(32);
}

UiInput::~UiInput() = default;

// Null when there is no engine or it has no UiInput yet, so callers check the result.
UiInput* UiInput::current() { return Engine::exists() ? Engine::current().subsystem<UiInput>() : nullptr; }

UiInput& UiInput::ensure(Engine& engine) {
    if (auto* existing = engine.subsystem<UiInput>()) return *existing;
    return engine.addSubsystem<UiInput>();
}

// ---------------------------------------------------------------- hit testing

SceneObject* UiInput::raycastUi(Vec2 screen) {
    Canvas::canvasesTopFirst(canvasScratch_);
    for (Canvas* c : canvasScratch_)
        if (SceneObject* hit = c->raycast(screen)) return hit;
    return nullptr;
}

WorldInputArea* UiInput::raycastWorld(Vec2 screen) {
    // Top first: higher order, then the later enabled.
    areaScratch_.clear();
    const auto& all = WorldInputArea::enabledAreas();
    // Walks from the latest enabled area back, and the strict comparison keeps equal orders in
    // that sequence. With A (order 0), B (1) and C (0) enabled in turn, C goes in first, B moves
    // ahead of it and A stays last: B, C, A.
    for (size_t i = all.size(); i-- > 0;) {
        WorldInputArea* a = all[i];
        size_t at = areaScratch_.size();
        while (at > 0 && areaScratch_[at - 1]->order < a->order) --at;
        areaScratch_.insert(areaScratch_.begin() + static_cast<long>(at), a);
    }
    for (WorldInputArea* a : areaScratch_)
        if (a->isActiveAndEnabled() && a->containsScreenPoint(screen)) return a;
    return nullptr;
}

SceneObject* UiInput::hitAt(Vec2 position, WorldInputArea** area) {
    *area = nullptr;
    // UI wins over the world: the area stays null when a canvas takes the point.
    if (SceneObject* ui = raycastUi(position)) return ui;
    *area = raycastWorld(position);
    return *area ? &(*area)->object() : nullptr;
}

// ---------------------------------------------------------------- handlers

template <class T> void UiInput::collectOn(SceneObject* on, std::vector<Target<T>>& out) {
    // Cleared before the null test, so a press without a drag object does not keep targets from an
    // earlier one.
    out.clear();
    if (!on) return;
    for (auto& c : on->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<T*>(c.get())) out.push_back({h, h, c.get(), on});
}

// Stops at the nearest object with at least one active handler of this kind and takes all of that
// object's; parents further up get nothing.
template <class T> SceneObject* UiInput::collect(SceneObject* from, std::vector<Target<T>>& out) {
    for (SceneObject* o = from; o; o = o->parent()) {
        collectOn(o, out);
        if (!out.empty()) return o;
    }
    out.clear();
    return nullptr;
}

template <class T, class F> void UiInput::deliver(std::vector<Target<T>>& list, F&& call) {
    // By index: a handler may cancel the press, which empties the lists.
    for (size_t i = 0; i < list.size(); ++i) {
        // A copy, so nothing here refers into the list while the handler runs and may change it.
        Target<T> t = list[i];
        // Asked at each call, because an earlier handler may have disabled this component since
        // the press gathered it.
        if (t.component->isActiveAndEnabled()) call(*t.handler);
    }
}

// The press stays active, so the handlers that remain still get their drags and release. The
// pressed object is dropped only when no list holds a target of it any more.
void UiInput::forget(PointerHandlerBase* handler) {
    auto drop = [handler](auto& list) {
        std::erase_if(list, [handler](const auto& t) { return t.base == handler; });
    };
    drop(press_.down);
    drop(press_.up);
    drop(press_.click);
    drop(press_.beginDrag);
    drop(press_.drag);
    drop(press_.endDrag);
    if (press_.pressed && !ownerStillPressed()) press_.pressed = nullptr;
}

void UiInput::forgetArea(WorldInputArea* area) {
    // eventAt reads this pointer for as long as the press lasts, so a departing area must be
    // cleared here.
    if (press_.area == area) press_.area = nullptr;
}

bool UiInput::ownerStillPressed() const {
    auto has = [this](const auto& list) {
        for (auto& t : list)
            if (t.owner == press_.pressed) return true;
        return false;
    };
    return has(press_.down) || has(press_.up) || has(press_.click) || has(press_.beginDrag) || has(press_.drag) ||
           has(press_.endDrag);
}

// ---------------------------------------------------------------- events

PointerEventData UiInput::eventAt(Vec2 position, Vec2 delta) const {
    PointerEventData e;
    e.position = position;
    e.delta = delta;
    e.pressPosition = press_.pressPosition;
    e.pressed = press_.pressed;
    e.dragging = press_.dragging;
    // Only a press that began on a world area gets a world position; for a UI press the field
    // keeps its default. The hit object is filled in by down and up themselves.
    if (press_.area) e.worldPosition = press_.area->screenToWorld(position);
    return e;
}

void UiInput::reset() {
    press_.active = false;
    press_.dragging = false;
    press_.pressed = nullptr;
    press_.clickObject = nullptr;
    press_.area = nullptr;
    // Clearing keeps the vectors' capacity, so the room reserved in the constructor serves the
    // next press too.
    press_.down.clear();
    press_.up.clear();
    press_.click.clear();
    press_.beginDrag.clear();
    press_.drag.clear();
    press_.endDrag.clear();
}

// Sends no up, click or end of drag. The selectables are found through the down and up lists, so
// they must be told before reset empties those.
void UiInput::cancelPress() {
    if (!press_.active) return;
    auto unpress = [](auto& list) {
        for (auto& t : list)
            if (auto* s = dynamic_cast<Selectable*>(t.component)) s->cancelPress();
    };
    unpress(press_.down);
    unpress(press_.up);
    reset();
}

void UiInput::down(Vec2 position, float dragThreshold) {
    // The old press ends at its last known point, so its handlers get their release before the
    // lists are refilled.
    if (press_.active) up(press_.lastPosition, dragThreshold);  // a lost release
    WorldInputArea* area = nullptr;
    SceneObject* hit = hitAt(position, &area);

    // A press anywhere but the field being edited ends its editing first.
    if (InputField* f = InputField::focused(); f && !isUnder(hit, &f->object())) f->deactivate();

    press_.active = true;
    press_.dragging = false;
    press_.pressPosition = position;
    press_.lastPosition = position;
    press_.area = area;
    // A press on nothing is still active, with empty lists, so its moves and release run without
    // reaching a handler.
    if (!hit) return;
    // Each kind climbs the parents on its own, so a row can take the click while the list above it
    // takes the drag.
    SceneObject* downObject = collect(hit, press_.down);
    SceneObject* upObject = collect(hit, press_.up);
    press_.clickObject = collect(hit, press_.click);
    SceneObject* dragObject = collect(hit, press_.drag);
    // Begin and end come only from the object that takes the drag itself, which keeps the three
    // together.
    collectOn(dragObject, press_.beginDrag);
    collectOn(dragObject, press_.endDrag);
    // The object the press is on, as handlers see it: the one that took the down, else the click, drag or up.
    press_.pressed = downObject           ? downObject
                     : press_.clickObject ? press_.clickObject
                     : dragObject         ? dragObject
                                          : upObject;

    // Built once press_ is complete: eventAt reads it, and a handler may ask for the pressed
    // object or cancel the press.
    PointerEventData e = eventAt(position, {});
    e.hit = hit;
    deliver(press_.down, [&](IPointerDownHandler& h) { h.onPointerDown(e); });
}

void UiInput::move(Vec2 position, float dragThreshold) {
    if (!press_.active) return;
    Vec2 delta = position - press_.lastPosition;
    if (delta == Vec2{}) return;
    // Updated below the threshold too, so a drag's first delta is just the last step. With a
    // threshold of 10, a press at x = 0 moved to 6 and then 12 sends nothing at 6 and starts at 12
    // with a delta of 6.
    press_.lastPosition = position;
    if (!press_.dragging) {
        float travelled = (position - press_.pressPosition).length();
        // The zero test matters when the threshold is 0: a pointer back on its press point has not
        // travelled and starts no drag.
        if (travelled <= 0 || travelled < dragThreshold) return;
        press_.dragging = true;
        // A press that scrolls a list is not a tap on the row it started on: a drag
        // taken by another object than the click's ends the click.
        if (!press_.drag.empty() && press_.drag.front().owner != press_.clickObject) {
            press_.clickObject = nullptr;
            press_.click.clear();
        }
        PointerEventData e = eventAt(position, delta);
        deliver(press_.beginDrag, [&](IBeginDragHandler& h) { h.onBeginDrag(e); });
        if (!press_.active) return;
    }
    // Made anew because a begin handler may have changed what eventAt reads. The move that starts
    // a drag also sends its first onDrag.
    PointerEventData e = eventAt(position, delta);
    deliver(press_.drag, [&](IDragHandler& h) { h.onDrag(e); });
}

void UiInput::up(Vec2 position, float dragThreshold) {
    if (!press_.active) return;
    if (position != press_.lastPosition) move(position, dragThreshold);  // drags see where it ended
    if (!press_.active) return;
    WorldInputArea* area = nullptr;
    SceneObject* hit = hitAt(position, &area);
    PointerEventData e = eventAt(position, {});
    e.hit = hit;
    deliver(press_.up, [&](IPointerUpHandler& h) { h.onPointerUp(e); });
    if (press_.active && press_.clickObject && hit) {
        // The release must land on the very object that took the press's click.
        SceneObject* releaseClick = nullptr;
        // Climbs as collect does, but leaves the press's click list alone. A press on a button's
        // label released on its icon still clicks, since both lead up to the button.
        for (SceneObject* o = hit; o && !releaseClick; o = o->parent())
            for (auto& c : o->components())
                if (c->isActiveAndEnabled() && dynamic_cast<IPointerClickHandler*>(c.get())) {
                    releaseClick = o;
                    break;
                }
        if (releaseClick == press_.clickObject)
            deliver(press_.click, [&](IPointerClickHandler& h) { h.onPointerClick(e); });
    }
    // Comes after up and click, and is skipped if one of those cancelled the press.
    if (press_.active && press_.dragging) deliver(press_.endDrag, [&](IEndDragHandler& h) { h.onEndDrag(e); });
    reset();
}

void UiInput::onInput() {
    Engine& engine = Engine::current();
    focus_.run(engine, *this);
    engine.pointer().drain([this](const PointerEvent& ev) {
        // Looked up for each event, because a handler may disable the event system while the queue
        // is being drained.
        EventSystem* es = EventSystem::current();
        if (!es) {
            cancelPress();  // the screen is locked: nothing gets through, not even a release
            return;
        }
        float threshold = es->dragThreshold();
        switch (ev.kind) {
            case PointerEvent::Kind::Down: down(ev.position, threshold); break;
            case PointerEvent::Kind::Move: move(ev.position, threshold); break;
            case PointerEvent::Kind::Up: up(ev.position, threshold); break;
        }
    });
    // Covers a frame with no events, and a last event whose handler disabled the event system: the
    // press must not outlive it.
    if (!EventSystem::current()) cancelPress();
}

}  // namespace engine

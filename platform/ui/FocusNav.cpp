#include "platform/ui/FocusNav.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiInput.h"

namespace engine {

namespace {

// Over everything, the toasts included.
constexpr int kRingOrder = 32000;
// Canvas units: the ring stands this far off the button, this thick, in a dark edge.
constexpr float kRingGap = 10, kRingWidth = 8, kRingEdge = 4;
constexpr Color kRingColor = Color::rgb(0xFFE14D);
constexpr Color kRingEdgeColor = Color::rgb(0x1A1530, 0.9f);

Vec2 centre(Rect r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// What a tap on this object would work: a button-like handler, or a field to edit.
bool takesTaps(const SceneObject& o) {
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* s = dynamic_cast<const Selectable*>(c.get()); s && !s->isInteractable()) continue;
        if (dynamic_cast<const IPointerClickHandler*>(c.get()) || dynamic_cast<const InputField*>(c.get()))
            return true;
    }
    return false;
}

// The object whose handlers a press on `hit` goes to, as UiInput finds them.
const SceneObject* pressedBy(const SceneObject* hit) {
    for (const SceneObject* o = hit; o; o = o->parent())
        for (const auto& c : o->components())
            if (c->isActiveAndEnabled() && (dynamic_cast<const IPointerClickHandler*>(c.get()) ||
                                            dynamic_cast<const IPointerDownHandler*>(c.get())))
                return o;
    return nullptr;
}

// Keeps the ring's object known to the nav for as long as it lives.
class FocusRing : public Component {
public:
    FocusNav* nav = nullptr;
    void onDestroy() override {
        if (nav) nav->forgetRing();
    }
};

// A bar along one edge of the ring's rect, centred on it, running `outset` past the
// corners so the four close.
void bar(SceneObject* ring, const char* name, Vec2 anchorMin, Vec2 anchorMax, float width, float outset, Color color) {
    SceneObject* o = createUiObject(name, ring);
    auto& r = *o->getComponent<RectTransform>();
    r.setAnchors(anchorMin, anchorMax);
    const bool across = anchorMin.x != anchorMax.x;
    r.setSizeDelta(across ? Vec2{2 * outset, width} : Vec2{width, 2 * outset});
    r.setAnchoredPosition({});
    auto* img = o->addComponent<Image>();
    img->setColor(color);
    img->setRaycastTarget(false);
}

void ringBars(SceneObject* ring, float width, float outset, Color color) {
    bar(ring, "top", {0, 1}, {1, 1}, width, outset, color);
    bar(ring, "bottom", {0, 0}, {1, 0}, width, outset, color);
    bar(ring, "left", {0, 0}, {0, 1}, width, outset, color);
    bar(ring, "right", {1, 0}, {1, 1}, width, outset, color);
}

}  // namespace

FocusNav::~FocusNav() {
    if (ring_)
        if (auto* owner = ring_->getComponent<FocusRing>()) owner->nav = nullptr;
}

void FocusNav::targets(Engine& engine, UiInput& input, std::vector<Target>& out) {
    out.clear();
    const AppState& app = engine.app();
    const Rect frame{0, 0, static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    Canvas::canvasesTopFirst(canvases_);
    auto walk = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeInHierarchy() || &o == ring_) return;
        Rect r;
        if (takesTaps(o) && uiScreenRect(o, r) && r.w >= 1 && r.h >= 1 && frame.contains(centre(r)) &&
            pressedBy(input.raycastUi(centre(r))) == &o)
            out.push_back({&o, r});
        for (size_t i = 0; i < o.childCount(); ++i) self(self, *o.child(i));
    };
    for (Canvas* c : canvases_) {
        // A canvas inside another's tree is walked with it.
        const SceneObject* p = c->object().parent();
        while (p && !p->getComponent<Canvas>()) p = p->parent();
        if (!p) walk(walk, c->object());
    }
    // Reading order: rows of a 48th of the frame, top first, then left to right.
    const float row = std::max(1.0f, frame.h / 48);
    std::stable_sort(out.begin(), out.end(), [row](const Target& a, const Target& b) {
        const long ra = std::lround(-centre(a.rect).y / row), rb = std::lround(-centre(b.rect).y / row);
        return ra != rb ? ra < rb : centre(a.rect).x < centre(b.rect).x;
    });
}

int FocusNav::neighbour(const std::vector<Target>& targets, Rect from, NavKey direction) {
    const Vec2 c0 = centre(from);
    const bool vertical = direction == NavKey::Up || direction == NavKey::Down;
    const float sign = direction == NavKey::Right || direction == NavKey::Up ? 1.0f : -1.0f;
    // A target must lie a quarter of the rect beyond its middle: a row's next button
    // a pixel higher is not "up".
    const float least = (vertical ? from.h : from.w) / 4;
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Vec2 d = centre(targets[i].rect) - c0;
        const float along = sign * (vertical ? d.y : d.x);
        const float across = std::fabs(vertical ? d.x : d.y);
        if (along < std::max(least, 1.0f)) continue;
        const float score = along + 2 * across;  // in line counts more than near
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    return best;
}

bool FocusNav::press(Engine& engine, UiInput& input, const SceneObject& object) {
    targets(engine, input, targets_);
    for (const Target& t : targets_) {
        if (t.object != &object) continue;
        PointerQueue& pointer = engine.pointer();
        if (pointer.pressed()) return false;  // a finger is down: it has the pointer
        pointer.report(PointerEvent::Kind::Down, centre(t.rect), true);
        pointer.report(PointerEvent::Kind::Up, centre(t.rect), true);
        return true;
    }
    return false;
}

bool FocusNav::pressNamed(Engine& engine, UiInput& input, std::string_view name) {
    SceneObject* o = engine.findObject(name);
    return o && press(engine, input, *o);
}

void FocusNav::run(Engine& engine, UiInput& input) {
    AppState& app = engine.app();
    if (shown_ && engine.pointer().hasPress()) showRing(engine, false);  // a finger took over
    if (app.navEvents.empty() && !shown_) return;
    std::vector<NavKey> events;
    events.swap(app.navEvents);
    bool fresh = false;
    auto current = [&]() -> const Target* {
        if (!fresh) targets(engine, input, targets_);
        fresh = true;
        for (const Target& t : targets_)
            if (t.object == focused_) {
                lastRect_ = t.rect;
                return &t;
            }
        // Gone or covered: the nearest button on top now, else the first in reading order.
        const Target* near = nullptr;
        float nearest = 0;
        if (focused_)
            for (const Target& t : targets_)
                if (const float d = (centre(t.rect) - centre(lastRect_)).length(); !near || d < nearest) {
                    near = &t;
                    nearest = d;
                }
        if (!near && !targets_.empty()) near = &targets_.front();
        focused_ = near ? near->object : nullptr;
        if (near) lastRect_ = near->rect;
        return near;
    };
    for (NavKey key : events) {
        if (claim_ && claim_(key)) {
            if (shown_) showRing(engine, false);
            continue;
        }
        if (key > NavKey::Press) continue;  // a play key with no play to take it
        const Target* at = current();
        if (!shown_) {  // the first key shows where the focus is
            showRing(engine, true);
            continue;
        }
        if (!at) continue;
        if (key == NavKey::Press) {
            press(engine, input, *at->object);
            fresh = false;
            continue;
        }
        int next = neighbour(targets_, at->rect, key);
        if (next < 0 && scrollOn(input, *at, key)) {  // the rows beyond the view come into it
            targets(engine, input, targets_);
            at = current();
            next = at ? neighbour(targets_, at->rect, key) : -1;
        }
        if (next >= 0) {
            focused_ = targets_[static_cast<size_t>(next)].object;
            lastRect_ = targets_[static_cast<size_t>(next)].rect;
        }
    }
    if (shown_) {
        current();
        placeRing();
    }
}

bool FocusNav::scrollOn(UiInput& input, const Target& at, NavKey direction) {
    if (direction != NavKey::Up && direction != NavKey::Down) return false;
    // The list the focus is in, a row at a time; else a list on top with no buttons of
    // its own (the ranking), a quarter of its view at a time.
    ScrollRect* scroll = nullptr;
    for (SceneObject* o = at.object->parent(); o && !scroll; o = o->parent()) scroll = o->getComponent<ScrollRect>();
    float step = 0;
    if (scroll) {
        const Canvas* canvas = scroll->object().getComponent<RectTransform>()->canvas();
        if (!canvas || canvas->scaleFactor() <= 0) return false;
        step = at.rect.h / canvas->scaleFactor();
    } else {
        std::vector<ScrollRect*> lists;
        Engine::current().findObjectsOfType(lists);
        for (ScrollRect* l : lists) {
            Rect r;
            if (!l->isActiveAndEnabled() || !uiScreenRect(l->object(), r)) continue;
            for (const SceneObject* o = input.raycastUi(centre(r)); o && !scroll; o = o->parent())
                if (o == &l->object()) scroll = l;
            if (scroll) step = scroll->object().getComponent<RectTransform>()->size().y / 4;
        }
    }
    if (!scroll) return false;
    const float before = scroll->scrollY();
    scroll->setScrollY(before + (direction == NavKey::Down ? step : -step));
    return scroll->scrollY() != before;
}

void FocusNav::showRing(Engine& engine, bool on) {
    shown_ = on;
    if (on && !ring_) {
        SceneObject* root = createUiObject("FocusRing");
        engine.dontDestroyOnLoad(root);
        root->addComponent<Canvas>()->setSortingOrder(kRingOrder);
        root->addComponent<FocusRing>()->nav = this;
        SceneObject* ring = createUiObject("ring", root);
        auto& r = *ring->getComponent<RectTransform>();
        r.setAnchors({0, 0}, {0, 0});
        r.setPivot({0, 0});
        ringBars(ring, kRingWidth + 2 * kRingEdge, kRingWidth / 2 + kRingEdge, kRingEdgeColor);
        ringBars(ring, kRingWidth, kRingWidth / 2, kRingColor);
        ring_ = root;
    }
    if (ring_) ring_->setActive(on && focused_);
}

void FocusNav::placeRing() {
    if (!ring_) return;
    ring_->setActive(focused_ != nullptr);
    if (!focused_ || ring_->childCount() == 0) return;
    auto* canvas = ring_->getComponent<Canvas>();
    const float s = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    auto& r = *ring_->child(0)->getComponent<RectTransform>();
    // The ring's middle line runs kRingGap off the button's edge.
    const float pad = kRingGap + kRingWidth / 2;
    r.setAnchoredPosition({lastRect_.x / s - pad, lastRect_.y / s - pad});
    r.setSizeDelta({lastRect_.w / s + 2 * pad, lastRect_.h / s + 2 * pad});
}

}  // namespace engine

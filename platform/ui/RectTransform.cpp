/*
 * Works out UI rects from anchors, pivot, anchored position and size delta each time they are
 * asked for, so a changed setting shows at the next query. Sizes and matrices are found by
 * recursing up the parents to an object with a Canvas, which supplies its own size and screen
 * matrix. Corners, bounds and hit tests all build on localToScreen(), and report failure or an
 * empty rect when it finds no way up to a canvas.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {lerp(a.x, b.x, t.x), lerp(a.y, b.y, t.y)}; }
float& axisOf(Vec2& v, RectTransform::Axis axis) { return axis == RectTransform::Axis::Horizontal ? v.x : v.y; }
}  // namespace

// With anchored position 10, size delta 100 and pivot 0.5, the offsets are -40 and 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition_ - mul(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition_ + mul(sizeDelta_, Vec2{1 - pivot_.x, 1 - pivot_.y}); }

void RectTransform::setOffsetMin(Vec2 v) {
    // Read before sizeDelta_ changes, because the opposite corner must stay put. From offsets -40
    // and 60, a new minimum of -20 gives size 80 and position 20, and the maximum is still 60.
    Vec2 max = offsetMax();
    sizeDelta_ = max - v;
    anchoredPosition_ = v + mul(sizeDelta_, pivot_);
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    sizeDelta_ = v - min;
    anchoredPosition_ = min + mul(sizeDelta_, pivot_);
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    Vec2 ps = parentSize();
    Vec2 stretch = mul(anchorMax_ - anchorMin_, ps);
    // In a parent 1080 wide with anchors 0 and 1, a width of 300 stores -780. The parent's size is
    // read now, so with the anchors apart a later change of the parent changes this size too.
    axisOf(sizeDelta_, axis) = size - axisOf(stretch, axis);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Axis axis = (edge == Edge::Left || edge == Edge::Right) ? Axis::Horizontal : Axis::Vertical;
    bool far = edge == Edge::Right || edge == Edge::Top;
    float anchor = far ? 1.0f : 0.0f;
    axisOf(anchorMin_, axis) = anchor;
    axisOf(anchorMax_, axis) = anchor;
    axisOf(sizeDelta_, axis) = size;
    float p = axisOf(pivot_, axis);
    // Places the pivot, not the edge. With inset 10, size 100 and pivot 0.5, the left edge gives
    // 60 (spanning 10 to 110) and the right edge gives -60 (spanning -110 to -10 from that edge).
    axisOf(anchoredPosition_, axis) = far ? -inset - size * (1 - p) : inset + size * p;
}

void RectTransform::stretchToParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {};
    sizeDelta_ = {};
}

Vec2 RectTransform::sizeIn(Vec2 ps) const { return mul(anchorMax_ - anchorMin_, ps) + sizeDelta_; }

Rect RectTransform::rectIn(Vec2 ps) const {
    Vec2 s = sizeIn(ps);
    // The anchored position counts from the point that lies at the pivot's fraction between the
    // anchors. For anchors 0.25 and 0.75 in a parent 400 wide, size delta -20 and pivot 0.5, that
    // point is 200 and the size 180, so the rect starts at 110.
    Vec2 at = lerp2(mul(anchorMin_, ps), mul(anchorMax_, ps), pivot_) + anchoredPosition_;
    return {at.x - s.x * pivot_.x, at.y - s.y * pivot_.y, s.x, s.y};
}

UiMatrix RectTransform::localToParent(Vec2 ps) const {
    Vec2 s = sizeIn(ps);
    Vec2 at = lerp2(mul(anchorMin_, ps), mul(anchorMax_, ps), pivot_) + anchoredPosition_;
    const Transform& t = transform();
    Vec3 scale = t.localScale();
    UiMatrix m = UiMatrix::translation(at);
    if (t.localRotation() != 0) m = m * UiMatrix::rotation(t.localRotation());
    if (scale.x != 1 || scale.y != 1) m = m * UiMatrix::scaling({scale.x, scale.y});
    // The rightmost matrix acts first: the pivot moves to the origin, then scale and rotation
    // apply, then the result moves to its place. Another order would not turn and scale about the
    // pivot.
    return m * UiMatrix::translation(-mul(s, pivot_));
}

Vec2 RectTransform::parentSize() const {
    SceneObject* p = object().parent();
    if (!p) return {};
    // Only the direct parent is asked. Without a RectTransform there, the parent counts as
    // zero-sized and this size is just the size delta.
    if (auto* rt = p->getComponent<RectTransform>()) return rt->size();
    return {};
}

Vec2 RectTransform::size() const {
    // A canvas's own rect is the whole canvas.
    if (auto* c = object().getComponent<Canvas>()) return c->size();
    return sizeIn(parentSize());
}

Rect RectTransform::rect() const {
    if (auto* c = object().getComponent<Canvas>()) return {0, 0, c->size().x, c->size().y};
    return rectIn(parentSize());
}

bool RectTransform::localToScreen(UiMatrix& out) const {
    if (auto* c = object().getComponent<Canvas>()) {
        out = c->toScreen();
        return true;
    }
    SceneObject* p = object().parent();
    RectTransform* prt = p ? p->getComponent<RectTransform>() : nullptr;
    // A parent without a RectTransform breaks the chain even if a canvas is higher up; out is then
    // left unwritten.
    if (!prt) return false;
    UiMatrix parent;
    if (!prt->localToScreen(parent)) return false;
    out = parent * localToParent(prt->size());
    return true;
}

bool RectTransform::screenCorners(Vec2 out[4]) const {
    UiMatrix m;
    if (!localToScreen(m)) return false;
    Vec2 s = size();
    out[0] = m.apply({0, 0});
    out[1] = m.apply({0, s.y});
    out[2] = m.apply({s.x, s.y});
    out[3] = m.apply({s.x, 0});
    return true;
}

Rect RectTransform::screenRect() const {
    Vec2 c[4];
    if (!screenCorners(c)) return {};
    // Takes the extremes of all four corners because rotation can make any of them outermost; a
    // 100 by 100 square turned 45 degrees gives bounds about 141 wide.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::screenToLocal(Vec2 screen, Vec2& local) const {
    UiMatrix m, inv;
    // Also fails when the matrix has no inverse, as with a scale of zero.
    if (!localToScreen(m) || !m.inverse(inv)) return false;
    local = inv.apply(screen);
    return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    Vec2 local;
    if (!screenToLocal(screen, local)) return false;
    Vec2 s = size();
    // Tested in the rect's own space, so a rotated rect is matched by its true shape and not by
    // its wider screen bounds.
    return Rect{0, 0, s.x, s.y}.contains(local);
}

Canvas* RectTransform::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

bool uiScreenRect(const SceneObject& object, Rect& out) {
    if (!object.activeInHierarchy() || object.isDestroyed()) return false;
    auto* rt = object.getComponent<RectTransform>();
    if (!rt || !rt->canvas()) return false;
    out = rt->screenRect();
    return true;
}

SceneObject* createUiObject(std::string name, SceneObject* parent) {
    SceneObject* o = Engine::current().createObject(std::move(name), parent);
    o->addComponent<RectTransform>();
    return o;
}

}  // namespace engine

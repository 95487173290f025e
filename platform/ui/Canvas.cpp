/*
 * Draws trees of UI nodes and finds the node under a screen point. drawScreen() walks from the
 * canvas's object downwards, building up matrix, alpha and clip; raycast() composes the same
 * matrices but visits children in reverse, so the topmost node wins. Both walks stop at a nested
 * canvas, which is handled on its own. Enabled canvases sit in a list kept per engine and are also
 * added as layers to the render system, which update() keeps trying until one exists.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

// The enabled canvases, the engine's own.
struct Canvases {
    Canvases() { list.reserve(32); }
    std::vector<Canvas*> list;
};
std::vector<Canvas*>& registry() { return Engine::current().state<Canvases>().list; }

struct NodeParts {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    bool canvas = false;
    bool mask = false;
};

// Walked for every node of every canvas each frame: kinds, not casts.
NodeParts partsOf(const SceneObject& o) {
    // A disabled group or mask counts as absent, but a disabled canvas still counts as one, so its
    // subtree is not drawn by the canvas above it.
    NodeParts p;
    for (auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        Component* raw = c.get();
        if (raw->is(ComponentKind::RectTransform)) {
            // The first live one wins if an object has several.
            if (!p.rect) p.rect = static_cast<RectTransform*>(raw);
        } else if (raw->is(ComponentKind::CanvasGroup)) {
            if (!p.group && raw->enabled()) p.group = static_cast<CanvasGroup*>(raw);
        } else if (raw->is(ComponentKind::Canvas)) {
            p.canvas = true;
        } else if (raw->is(ComponentKind::RectMask) && raw->enabled()) {
            p.mask = true;
        }
    }
    return p;
}

// The screen bounds (y up) of a rect of `size` placed by `toScreen`.
Rect screenBounds(const UiMatrix& toScreen, Vec2 size) {
    // All four corners are needed, since a rotation can make any of them the extreme. A 2 by 1
    // rect turned a quarter anticlockwise about its origin spans x from -1 to 0 and y from 0 to 2.
    const Vec2 c[4] = {toScreen.apply({0, 0}), toScreen.apply({size.x, 0}), toScreen.apply({0, size.y}),
                       toScreen.apply(size)};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rects that do not meet give a size of zero rather than a negative one: spans 0 to 10 and 20
    // to 30 give width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Carries the current clip down the tree; the renderer's clip is kept in step with it through
// setClip().
struct DrawWalk {
    Renderer& renderer;
    const Canvas& canvas;
    float scale;
    float screenHeight;
    bool clipped = false;
    Rect clip;  // screen pixels, y up

    // Draws the object's own components before its children, which therefore appear on top. They
    // are also drawn before its mask is applied, so a mask clips its children and not its own
    // graphics.
    void node(const SceneObject& o, const UiMatrix& toScreen, Vec2 size, float alpha, bool mask = false) {
        for (auto& c : o.components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            if (UiDrawable* d = c->uiDrawable()) {
                UiDrawContext ctx{renderer, canvas, toScreen, size, alpha, scale, screenHeight};
                d->drawUi(ctx);
            }
        }
        const bool wasClipped = clipped;
        const Rect outer = clip;
        if (mask) {
            const Rect own = screenBounds(toScreen, size);
            // A mask inside another can only narrow the visible area.
            clip = clipped ? intersect(clip, own) : own;
            clipped = true;
            setClip();
        }
        for (size_t i = 0; i < o.childCount(); ++i) child(*o.child(i), toScreen, size, alpha);
        if (mask) {
            // Puts back the outer clip so that siblings drawn next are not cut by this mask.
            clipped = wasClipped;
            clip = outer;
            setClip();
        }
    }

    void child(const SceneObject& o, const UiMatrix& parentToScreen, Vec2 parentSize, float alpha) {
        if (!o.activeSelf() || o.isDestroyed()) return;
        NodeParts p = partsOf(o);
        if (!p.rect || p.canvas) return;  // not UI, or a canvas of its own
        // Group alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25. At zero the whole
        // subtree is skipped.
        if (p.group) alpha *= p.group->alpha();
        if (alpha <= 0) return;
        node(o, parentToScreen * p.rect->localToParent(parentSize), p.rect->sizeIn(parentSize), alpha, p.mask);
    }

    void setClip() {
        if (!clipped) {
            renderer.setClip(nullptr);
            return;
        }
        // On a screen 100 high, a clip at y 10 with height 20 starts at 100 - 10 - 20 = 70 from
        // the top.
        const Rect down{clip.x, screenHeight - clip.y - clip.h, clip.w, clip.h};  // the renderer's y runs down
        renderer.setClip(&down);
    }
};

// Last drawn first: children in reverse before their parent.
const SceneObject* hitNode(const SceneObject& o, const UiMatrix& parentToScreen, Vec2 parentSize, Vec2 screen,
                           bool root) {
    if (!o.activeSelf() || o.isDestroyed()) return nullptr;
    NodeParts p = partsOf(o);
    if (!p.rect || (p.canvas && !root)) return nullptr;
    // A group that lets taps through does so for its whole subtree, not just for its own object.
    if (p.group && !p.group->blocksRaycasts()) return nullptr;
    UiMatrix toScreen = parentToScreen;
    Vec2 size = parentSize;
    // The root's matrix and size come ready from the canvas; applying its rect again would place
    // it twice.
    if (!root) {
        toScreen = parentToScreen * p.rect->localToParent(parentSize);
        size = p.rect->sizeIn(parentSize);
    }
    // A mask hides its children from taps outside it as it hides them from view.
    if (!p.mask || screenBounds(toScreen, size).contains(screen))
        for (size_t i = o.childCount(); i-- > 0;)
            if (auto* hit = hitNode(*o.child(i), toScreen, size, screen, false)) return hit;
    // Reached when no child was hit; the object itself needs an enabled graphic that accepts taps.
    bool target = false;
    for (auto& c : o.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        if (c->is(ComponentKind::Graphic) && static_cast<Graphic*>(c.get())->raycastTarget()) {
            target = true;
            break;
        }
    }
    if (!target) return nullptr;
    UiMatrix inv;
    // A matrix without an inverse, such as one with zero scale, has no area to hit.
    if (!toScreen.inverse(inv)) return nullptr;
    // Tested in the node's own space, so a rotated rect is hit by its true shape and not its
    // bounding box.
    return Rect{0, 0, size.x, size.y}.contains(inv.apply(screen)) ? &o : nullptr;
}

}  // namespace

Canvas::~Canvas() {
    // The list belongs to the engine, so there is nothing to leave once the engine is gone.
    if (Engine::exists()) std::erase(registry(), this);
}

// Screen pixels per canvas unit, from the width alone: 1080 pixels over a reference width of 540
// gives 2. Without a reference width it is 1.
float Canvas::scaleFactor() const {
    float w = static_cast<float>(object().engine().app().screenWidth);
    return referenceResolution_.x > 0 ? w / referenceResolution_.x : 1.0f;
}

// The width is fixed and the height follows the screen: at a scale of 2, 1920 pixels are 960
// units.
Vec2 Canvas::size() const {
    float s = scaleFactor();
    float h = static_cast<float>(object().engine().app().screenHeight);
    return {referenceResolution_.x, s > 0 ? h / s : 0};
}

SceneObject* Canvas::raycast(Vec2 screen) const {
    if (!isActiveAndEnabled()) return nullptr;
    const SceneObject* hit = hitNode(object(), toScreen(), size(), screen, true);
    return const_cast<SceneObject*>(hit);
}

void Canvas::drawScreen(Renderer& renderer) {
    if (!isActiveAndEnabled()) return;
    const SceneObject& root = object();
    float alpha = 1;
    // The walk reads groups from the children down, so the root's own group is applied here.
    if (auto* g = root.getComponent<CanvasGroup>(); g && g->enabled()) alpha = g->alpha();
    if (alpha <= 0) return;
    DrawWalk walk{renderer, *this, scaleFactor(), static_cast<float>(root.engine().app().screenHeight)};
    walk.node(root, toScreen(), size(), alpha);
}

void Canvas::onEnable() {
    auto& r = registry();
    // The check keeps a canvas from being listed twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    update();
}

// Adds the layer once. It does nothing while no render system exists, so a canvas enabled too
// early is added by a later call.
void Canvas::update() {
    if (registered_) return;
    if (auto* rs = RenderSystem::current()) {
        rs->addScreenLayer(this);
        registered_ = true;
    }
}

void Canvas::onDisable() {
    std::erase(registry(), this);
    if (registered_) {
        // Reset so that enabling the canvas again adds its layer anew.
        registered_ = false;
        if (auto* rs = RenderSystem::current()) rs->removeScreenLayer(this);
    }
}

// This is the live list, not a copy: enabling or disabling a canvas during a loop over it changes
// it.
const std::vector<Canvas*>& Canvas::enabledCanvases() { return registry(); }

// Fills out with the highest sorting order first and, among equals, the latest enabled first.
// Canvases A, B and C, enabled in that order with orders 0, 5 and 0, come out as B, C, A.
void Canvas::canvasesTopFirst(std::vector<Canvas*>& out) {
    out.clear();
    auto& r = registry();
    // Insertion sort: stable and allocation-free on a handful of canvases.
    for (size_t i = r.size(); i-- > 0;) {
        Canvas* c = r[i];
        size_t at = out.size();
        while (at > 0 && out[at - 1]->sortingOrder() < c->sortingOrder()) --at;
        out.insert(out.begin() + static_cast<long>(at), c);
    }
}

}  // namespace engine

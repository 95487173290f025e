/*
 * Decides whether a frame needs drawing and draws it in layers. onRender() runs draw() into a
 * FrameFingerprint first and repeats it on the real renderer only when the hash differs from the
 * last one shown; drawFrame() skips that comparison. draw() clears, paints the backdrop, then the
 * world drawables, then the screen layers. Drawables and layers can therefore be called twice for
 * one frame and must produce the same picture both times, or the stored hash would not describe
 * what is on screen.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/FrameFingerprint.h"

namespace engine {

RenderSystem::RenderSystem(std::unique_ptr<Renderer> renderer) : renderer_(std::move(renderer)) {
    layers_.reserve(32);
    layerScratch_.reserve(32);
    treeList_.reserve(1024);
    drawList_.reserve(1024);
    sortScratch_.reserve(1024);
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::current() {
    return Engine::exists() ? Engine::current().subsystem<RenderSystem>() : nullptr;
}

void RenderSystem::addScreenLayer(ScreenLayer* layer) {
    if (!layer) return;
    for (auto& e : layers_)
        if (e.layer == layer) return;
    layers_.push_back({layer, nextSequence_++});
}

void RenderSystem::removeScreenLayer(ScreenLayer* layer) {
    // Erasing keeps the order of the remaining layers, which decides ties in draw().
    std::erase_if(layers_, [&](const LayerEntry& e) { return e.layer == layer; });
    // A layer may switch another off while the frame draws.
    for (auto& e : layerScratch_)
        if (e.layer == layer) e.layer = nullptr;
}

Camera* RenderSystem::mainCamera() const { return Camera::main(); }

void RenderSystem::collect(SceneObject& object) {
    // Checking only the object's own switch is enough, since the walk starts at the roots and an
    // inactive parent ends it for its whole subtree.
    if (object.isDestroyed() || !object.activeSelf()) return;
    for (auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled() || !c->is(ComponentKind::WorldDrawable)) continue;
        // The cast relies on the kind flag that WorldDrawable's constructor sets.
        treeList_.push_back(static_cast<WorldDrawable*>(c.get()));
    }
    for (size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i));
}

void RenderSystem::onRender() {
    if (!drawEveryFrame_) return;
    FrameFingerprint dry(*renderer_);
    draw(dry);
    // An equal hash leaves the picture, the counter and the request for another frame untouched,
    // so a still scene stops asking for frames here.
    if (dry.value() == shown_) return;
    draw(*renderer_);
    shown_ = dry.value();
    ++drawn_;
    Engine::current().demand().nextFrame();
}

void RenderSystem::drawFrame() {
    draw(*renderer_);
    // Its fingerprint is not known: the next frame that draws draws again.
    shown_ = kNothingShown;
    ++drawn_;
}

bool RenderSystem::frameOnOutput(Rect& frame) const {
    const AppState& app = Engine::current().app();
    // A renderer of another size than the display (a test's) draws as it always did.
    if (app.displayWidth != renderer_->width() || app.displayHeight != renderer_->height()) return false;
    // A frame as large as the display leaves no bars, so no backdrop or viewport is needed.
    if (app.screenWidth == app.displayWidth && app.screenHeight == app.displayHeight) return false;
    // frameOrigin.y counts from the bottom, the result from the top: a display 1080 high with a
    // frame 1000 high at origin 30 gives 1080 - 1000 - 30 = 50.
    frame = {app.frameOrigin.x, static_cast<float>(app.displayHeight - app.screenHeight) - app.frameOrigin.y,
             static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    return true;
}

// The camera's background clears the frame; the bars beside it get the backdrop.
void RenderSystem::drawBackdrop(Renderer& r, const Rect& frame) {
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    // Corners: top left, top right, bottom right, bottom left.
    auto quad = [&r](Rect q, Color tl, Color tr, Color br, Color bl) {
        // Two triangles sharing the diagonal from top left to bottom right.
        const ScreenVertex v[6] = {{{q.x, q.y}, {}, tl},           {{q.x + q.w, q.y}, {}, tr},
                                   {{q.x + q.w, q.y + q.h}, {}, br}, {{q.x, q.y}, {}, tl},
                                   {{q.x + q.w, q.y + q.h}, {}, br}, {{q.x, q.y + q.h}, {}, bl}};
        r.drawTriangles(0, v, 6);
    };
    const Color outer = backdrop_.shade;
    // Both scale with the shade's own alpha: the default 0.35 gives 0.21 for the shadow and 0.105
    // for the bar's inner side.
    const Color edge = outer.withAlpha(outer.a * 0.6f), near = outer.withAlpha(outer.a * 0.3f);
    const Color none = outer.withAlpha(0);
    const float shadow = frame.w * 0.06f;
    // The bars above and below take their colours from the gradient over the full display height,
    // so y = 100 of 1000 lies a tenth of the way from top to bottom.
    auto gradient = [&](float y) {
        const float t = h > 0 ? y / h : 0;
        const Color& a = backdrop_.top;
        const Color& b = backdrop_.bottom;
        return Color{lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
    };
    // A bar beside the frame: the gradient, darker towards the display's edge, and a
    // soft shadow along the frame. The side bars run the display's height, the bars
    // above and below (a display taller than the frame) the frame's width.
    auto side = [&](float x0, float x1, bool frameOnRight) {
        // The frame touches this edge of the display, so there is no bar.
        if (x1 <= x0) return;
        const Rect q{x0, 0, x1 - x0, h};
        quad(q, backdrop_.top, backdrop_.top, backdrop_.bottom, backdrop_.bottom);
        const Color l = frameOnRight ? outer : near, rr = frameOnRight ? near : outer;
        quad(q, l, rr, rr, l);
        // A bar narrower than the shadow gets a shadow of its own width, which keeps it from
        // running past the display's edge.
        const float s = std::min(shadow, q.w);
        if (frameOnRight)
            quad({x1 - s, 0, s, h}, none, edge, edge, none);
        else
            quad({x0, 0, s, h}, edge, none, none, edge);
    };
    auto across = [&](float y0, float y1, bool frameBelow) {
        if (y1 <= y0) return;
        // Only the frame's width, because the side bars already cover the corners and a second
        // translucent pass would darken them twice.
        const Rect q{frame.x, y0, frame.w, y1 - y0};
        const Color t = gradient(y0), b = gradient(y1);
        quad(q, t, t, b, b);
        const Color tc = frameBelow ? outer : near, bc = frameBelow ? near : outer;
        quad(q, tc, tc, bc, bc);
        const float s = std::min(shadow, q.h);
        if (frameBelow)
            quad({q.x, y1 - s, q.w, s}, none, none, edge, edge);
        else
            quad({q.x, y0, q.w, s}, edge, edge, none, none);
    };
    side(0, frame.x, true);
    side(frame.x + frame.w, w, false);
    across(0, frame.y, true);
    across(frame.y + frame.h, h, false);
}

void RenderSystem::draw(Renderer& r) {
    Camera* camera = mainCamera();
    r.begin(camera ? camera->backgroundColor() : Color::black());
    Rect frame;
    const bool framed = frameOnOutput(frame);
    if (framed) {
        // The backdrop is laid out in pixels of the whole output, so it has to come before the
        // viewport is narrowed to the frame.
        drawBackdrop(r, frame);
        r.setViewport(&frame);
    }
    r.setClip(nullptr);

    // Without a camera this list stays empty and no world is drawn, but the screen layers still
    // are.
    drawList_.clear();
    if (camera) {
        Engine& engine = Engine::current();
        // The walk happens at most once per tree change, so the real pass usually reuses the list
        // the dry pass built. The list holds raw pointers and depends on the version changing
        // whenever a drawable is destroyed.
        if (treeVersion_ != engine.treeVersion()) {
            treeVersion_ = engine.treeVersion();
            treeList_.clear();
            if (Scene* scene = engine.activeScene())
                for (size_t i = 0; i < scene->rootCount(); ++i) collect(*scene->root(i));
            // Persistent objects are walked after the scene, so at equal sorting order they draw
            // on top of it.
            Scene& persistent = engine.persistentScene();
            for (size_t i = 0; i < persistent.rootCount(); ++i) collect(*persistent.root(i));
        }

        // Sorting order first, walk order (hierarchy) breaking ties; std::sort on
        // unique keys is stable in effect and needs no buffer.
        sortScratch_.clear();
        for (size_t i = 0; i < treeList_.size(); ++i)
            sortScratch_.push_back({treeList_[i], static_cast<uint32_t>(i)});
        std::sort(sortScratch_.begin(), sortScratch_.end(), [](const auto& a, const auto& b) {
            // Orders 1, 0, 1 for A, B, C give B, A, C: the index keeps A ahead of C.
            int oa = a.first->sortingOrder(), ob = b.first->sortingOrder();
            return oa != ob ? oa < ob : a.second < b.second;
        });
        for (const auto& entry : sortScratch_) drawList_.push_back(entry.first);

        // With bars the view is sized to the frame, so the camera's centre lands in the middle of
        // the frame and not of the display.
        WorldView view = framed ? camera->view(static_cast<int>(frame.w), static_cast<int>(frame.h))
                                : camera->view(r.width(), r.height());
        for (WorldDrawable* d : drawList_) d->drawWorld(r, *camera, view);
        // A clip left behind by a drawable must not cut the screen layers.
        r.setClip(nullptr);
    }

    // The loop runs over a copy, so a layer may add or remove layers while drawing: a removed one
    // is nulled in the copy, an added one waits for the next draw.
    layerScratch_.assign(layers_.begin(), layers_.end());
    // Insertion sort: a handful of canvases, stable, no allocation.
    for (size_t i = 1; i < layerScratch_.size(); ++i) {
        LayerEntry e = layerScratch_[i];
        int order = e.layer->screenSortingOrder();
        size_t j = i;
        // Strictly greater, so layers of equal order never pass each other and keep their
        // registration order.
        while (j > 0 && layerScratch_[j - 1].layer->screenSortingOrder() > order) {
            layerScratch_[j] = layerScratch_[j - 1];
            --j;
        }
        layerScratch_[j] = e;
    }
    for (auto& e : layerScratch_) {
        // Removed by a layer drawn earlier in this loop.
        if (!e.layer) continue;
        e.layer->drawScreen(r);
        r.setClip(nullptr);
    }
    layerScratch_.clear();
    r.end();
}

}  // namespace engine

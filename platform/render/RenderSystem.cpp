#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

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
    std::erase_if(layers_, [&](const LayerEntry& e) { return e.layer == layer; });
    // A layer may switch another off while the frame draws.
    for (auto& e : layerScratch_)
        if (e.layer == layer) e.layer = nullptr;
}

Camera* RenderSystem::mainCamera() const { return Camera::main(); }

void RenderSystem::collect(SceneObject& object) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    for (auto& c : object.components()) {
        if (c->isDestroyed() || !c->enabled() || !c->is(ComponentKind::WorldDrawable)) continue;
        treeList_.push_back(static_cast<WorldDrawable*>(c.get()));
    }
    for (size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i));
}

void RenderSystem::onRender() {
    if (drawEveryFrame_) drawFrame();
}

void RenderSystem::drawFrame() {
    Renderer& r = *renderer_;
    Camera* camera = mainCamera();
    r.begin(camera ? camera->backgroundColor() : Color::black());
    r.setClip(nullptr);

    drawList_.clear();
    if (camera) {
        Engine& engine = Engine::current();
        if (treeVersion_ != engine.treeVersion()) {
            treeVersion_ = engine.treeVersion();
            treeList_.clear();
            if (Scene* scene = engine.activeScene())
                for (size_t i = 0; i < scene->rootCount(); ++i) collect(*scene->root(i));
            Scene& persistent = engine.persistentScene();
            for (size_t i = 0; i < persistent.rootCount(); ++i) collect(*persistent.root(i));
        }

        // Sorting order first, walk order (hierarchy) breaking ties; std::sort on
        // unique keys is stable in effect and needs no buffer.
        sortScratch_.clear();
        for (size_t i = 0; i < treeList_.size(); ++i)
            sortScratch_.push_back({treeList_[i], static_cast<uint32_t>(i)});
        std::sort(sortScratch_.begin(), sortScratch_.end(), [](const auto& a, const auto& b) {
            int oa = a.first->sortingOrder(), ob = b.first->sortingOrder();
            return oa != ob ? oa < ob : a.second < b.second;
        });
        for (const auto& entry : sortScratch_) drawList_.push_back(entry.first);

        WorldView view = camera->view(r.width(), r.height());
        for (WorldDrawable* d : drawList_) d->drawWorld(r, *camera, view);
        r.setClip(nullptr);
    }

    layerScratch_.assign(layers_.begin(), layers_.end());
    // Insertion sort: a handful of canvases, stable, no allocation.
    for (size_t i = 1; i < layerScratch_.size(); ++i) {
        LayerEntry e = layerScratch_[i];
        int order = e.layer->screenSortingOrder();
        size_t j = i;
        while (j > 0 && layerScratch_[j - 1].layer->screenSortingOrder() > order) {
            layerScratch_[j] = layerScratch_[j - 1];
            --j;
        }
        layerScratch_[j] = e;
    }
    for (auto& e : layerScratch_) {
        if (!e.layer) continue;
        e.layer->drawScreen(r);
        r.setClip(nullptr);
    }
    layerScratch_.clear();
    r.end();
}

}  // namespace engine

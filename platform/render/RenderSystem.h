#pragma once
// Draws a frame: the main camera's background, the backdrop beside the portrait
// frame when the frame is narrower than the output, then inside the frame the world
// drawables (by sorting order, then hierarchy: scene order, parents before
// children) and the screen layers (UI canvases) by their own sorting order, ties in
// registration order.
// World drawables need no registration: the active scene and the persistent objects
// are walked again only after the tree changed (an object or component added, moved,
// switched or destroyed), into reserved buffers; each frame sorts that list.
// Each frame is first drawn dry into a FrameFingerprint: when it hashes like the
// picture on screen nothing is drawn or shown; a picture that changed asks the engine
// for the next frame too, as what moved is likely to go on moving.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace engine {

// A UI canvas drawn over the world.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    virtual int screenSortingOrder() const = 0;  // lower first; ties in registration order
    virtual void drawScreen(Renderer& renderer) = 0;
};

// A component the render system draws in the world (sprites, labels, lines,
// particles, skeletons). Drawn when enabled and its object is active.
class WorldDrawable : public Component {
public:
    WorldDrawable() { addKind(ComponentKind::WorldDrawable); }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    virtual void drawWorld(Renderer& renderer, const Camera& camera, const WorldView& view) = 0;

private:
    int sortingOrder_ = 0;
};

// What fills the display beside the frame (engine.app()'s frameOrigin and size):
// a vertical gradient, darkened by `shade` towards the outer edges and in a soft
// shadow along the frame.
struct FrameBackdrop {
    Color top = Color::black();
    Color bottom = Color::black();
    Color shade{0, 0, 0, 0.35f};
};

class RenderSystem : public Subsystem {
public:
    explicit RenderSystem(std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;

    // Engine::current().subsystem<RenderSystem>(); null without an engine or system.
    static RenderSystem* current();

    Renderer& renderer() { return *renderer_; }
    void addScreenLayer(ScreenLayer* layer);  // twice is once
    void removeScreenLayer(ScreenLayer* layer);
    size_t screenLayerCount() const { return layers_.size(); }

    // The enabled camera marked main (else the first enabled one); may be null.
    Camera* mainCamera() const;

    // begin(camera background) -> world -> screen layers -> end, when the picture changed
    void onRender() override;
    // Draws the frame as it stands now. With drawing every frame off (pictures taken
    // now and then with the slow software renderer), only these calls draw.
    void drawFrame();
    // The picture on screen is gone (the window was uncovered): the next frame draws.
    void invalidate() { shown_ = kNothingShown; }
    // Frames drawn and shown so far.
    uint64_t drawnFrames() const { return drawn_; }
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    void setBackdrop(const FrameBackdrop& backdrop) { backdrop_ = backdrop; }
    const FrameBackdrop& backdrop() const { return backdrop_; }

    // Drawables in the order the last frame drew them (tests and the stats).
    const std::vector<WorldDrawable*>& lastDrawOrder() const { return drawList_; }

private:
    struct LayerEntry {
        ScreenLayer* layer;
        uint64_t sequence;
    };
    void collect(SceneObject& object);
    // The frame on the renderer (pixels, top left), or false when it is the whole output.
    bool frameOnOutput(Rect& frame) const;
    void drawBackdrop(Renderer& r, const Rect& frame);
    void draw(Renderer& r);

    std::unique_ptr<Renderer> renderer_;
    std::vector<LayerEntry> layers_;
    std::vector<LayerEntry> layerScratch_;
    uint64_t nextSequence_ = 0;
    std::vector<WorldDrawable*> treeList_;  // in tree order, as of `treeVersion_`
    uint64_t treeVersion_ = ~uint64_t{0};
    std::vector<WorldDrawable*> drawList_;
    std::vector<std::pair<WorldDrawable*, uint32_t>> sortScratch_;
    bool drawEveryFrame_ = true;
    static constexpr uint64_t kNothingShown = 0;
    uint64_t shown_ = kNothingShown;  // the fingerprint of the picture on screen
    uint64_t drawn_ = 0;
    FrameBackdrop backdrop_;
};

}  // namespace engine

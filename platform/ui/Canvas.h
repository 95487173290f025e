#pragma once
// Root of a UI tree: a screen-space overlay drawn over the world. The canvas scales
// its reference resolution by width (UI units are "1080-wide pixels") and draws its
// tree depth-first in sibling order, later siblings on top. Canvases stack by
// sorting order. A canvas inside another canvas's tree draws (and takes input) on
// its own, as a root.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiMatrix.h"

namespace engine {

class Camera;
class SceneObject;

class Canvas : public Component, public ScreenLayer {
public:
    Canvas() { addKind(ComponentKind::Canvas); }
    ~Canvas() override;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    void setReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    // Kept for callers that pass a camera; screen-space drawing does not use it.
    Camera* worldCamera() const { return worldCamera_; }
    void setWorldCamera(Camera* camera) { worldCamera_ = camera; }

    // Screen pixels per UI unit: screen width / reference width.
    float scaleFactor() const;
    // The canvas in UI units: the reference width by the screen height it covers.
    Vec2 size() const;
    UiMatrix toScreen() const { return UiMatrix::scaling({scaleFactor(), scaleFactor()}); }

    // The object under a screen point: the top-most active raycast-target graphic,
    // skipping groups that let the pointer through. Null when nothing is hit.
    SceneObject* raycast(Vec2 screen) const;

    int screenSortingOrder() const override { return sortingOrder_; }
    void drawScreen(Renderer& renderer) override;

    void onEnable() override;
    void onDisable() override;
    // Joins the render system if it came after this canvas was enabled.
    void update() override;

    // Enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();
    // The same, top-most first: higher sorting order, then the later enabled.
    static void canvasesTopFirst(std::vector<Canvas*>& out);

private:
    int sortingOrder_ = 0;
    Vec2 referenceResolution_{1080, 1920};
    Camera* worldCamera_ = nullptr;
    bool registered_ = false;
};

}  // namespace engine

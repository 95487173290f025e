#pragma once
// Placement of a UI object inside its parent's rect. Anchors pick a point or a
// stretch of the parent rect (0..1), the pivot is the point of this rect that sits
// at the anchored position, and sizeDelta is what the size adds to the anchor
// stretch. The object's Transform adds its local scale and z rotation about the
// pivot (popups scale in by tweening it); its local position is not used.
//
// UI units are those of the canvas: 1080 across the screen width.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiMatrix.h"

namespace engine {

class Canvas;
class SceneObject;

class RectTransform : public Component {
public:
    RectTransform() { addKind(ComponentKind::RectTransform); }
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Bottom, Top };

    Vec2 anchorMin() const { return anchorMin_; }
    void setAnchorMin(Vec2 v) { anchorMin_ = v; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMax(Vec2 v) { anchorMax_ = v; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 v) { pivot_ = v; }

    // Plain accessors, so tweens can drive each axis.
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 v) { anchoredPosition_ = v; }
    float anchoredX() const { return anchoredPosition_.x; }
    void setAnchoredX(float x) { anchoredPosition_.x = x; }
    float anchoredY() const { return anchoredPosition_.y; }
    void setAnchoredY(float y) { anchoredPosition_.y = y; }

    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 v) { sizeDelta_ = v; }

    // Corners relative to the anchors: bottom left and top right.
    Vec2 offsetMin() const;
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void setOffsetMax(Vec2 v);

    // Keeps the anchors; changes sizeDelta so the size on that axis becomes `size`.
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one parent edge, `inset` away from it, `size` long on that axis.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Fills the parent rect exactly.
    void stretchToParent();

    // --- computed (UI units) ---
    Vec2 size() const;
    Vec2 parentSize() const;
    // This rect in the parent's rect, origin at the parent's bottom-left corner;
    // scale and rotation not included.
    Rect rect() const;
    // The same for a parent of the given size.
    Vec2 sizeIn(Vec2 parentSize) const;
    Rect rectIn(Vec2 parentSize) const;
    // Maps this rect (origin at its bottom-left corner) into the parent rect's space,
    // with the transform's scale and rotation about the pivot.
    UiMatrix localToParent(Vec2 parentSize) const;

    // --- screen (pixels, origin bottom left, y up) ---
    // False when the object is not under a canvas.
    bool localToScreen(UiMatrix& out) const;
    // Bounds of the four corners on screen; empty when not under a canvas.
    Rect screenRect() const;
    // Corners on screen: bottom left, top left, top right, bottom right.
    bool screenCorners(Vec2 out[4]) const;
    // Screen point -> this rect's space (origin bottom-left corner).
    bool screenToLocal(Vec2 screen, Vec2& local) const;
    bool containsScreenPoint(Vec2 screen) const;

    // The nearest canvas on this object or above it.
    Canvas* canvas() const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
};

// Screen rect (pixels, origin bottom left) of an active UI object, for tapping it by
// name. False for inactive objects and objects outside any canvas.
bool uiScreenRect(const SceneObject& object, Rect& out);

// A new object with a RectTransform, under `parent` (or a new root).
SceneObject* createUiObject(std::string name, SceneObject* parent = nullptr);

}  // namespace engine

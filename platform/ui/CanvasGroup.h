#pragma once
// Settings for a whole UI subtree: alpha multiplied into everything below,
// interactable (selectables below take no input when false) and blocksRaycasts
// (false lets the pointer through to what is behind).
#include "platform/core/Component.h"

namespace engine {

class SceneObject;

class CanvasGroup : public Component {
public:
    CanvasGroup() { addKind(ComponentKind::CanvasGroup); }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = clamp(a); }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    // Along the chain from `object` up to its canvas: the product of the enabled groups' alphas.
    static float alphaAt(const SceneObject& object);
    // False when an enabled group on the chain is not interactable.
    static bool interactableAt(const SceneObject& object);

private:
    static float clamp(float a) { return a < 0 ? 0 : (a > 1 ? 1 : a); }
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine

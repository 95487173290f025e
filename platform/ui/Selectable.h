#pragma once
// Base of the widgets that take the pointer: interactable (also off when a
// CanvasGroup above is not interactable), a press state with colour-tint feedback
// on a target graphic, and a hook for game components that show the press
// their own way (a button that shrinks while held). The tint follows the own flag
// at once and a group's flag at the next press.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Own flag and every CanvasGroup above; what input checks.
    bool isInteractable() const;

    // The graphic the colour transition tints; the first Graphic on this object when not set.
    Graphic* targetGraphic() const;
    void setTargetGraphic(Graphic* g) { target_ = g; }
    bool colorTint() const { return colorTint_; }
    void setColorTint(bool on) { colorTint_ = on; }
    Color normalColor = Color::white();
    Color pressedColor = Color::rgb(0xc8c8c8);
    Color disabledColor = Color::rgb(0xc8c8c8, 0.5f);

    bool isPressed() const { return pressed_; }

    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    // The press went away without a release (input locked, object disabled).
    void cancelPress();

    void onEnable() override;
    void onDisable() override;

protected:
    // Called on every change of the press state.
    virtual void onPressStateChanged(bool /*pressed*/) {}
    void applyTint();

private:
    void setPressed(bool on);

    Graphic* target_ = nullptr;
    bool interactable_ = true;
    bool colorTint_ = true;
    bool pressed_ = false;
};

}  // namespace engine

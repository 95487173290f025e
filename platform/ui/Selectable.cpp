/*
 * Keeps one press flag and derives the target graphic's tint from it and from isInteractable().
 * Pointer, cancel and disable paths all go through setPressed(), so the tint and the subclass hook
 * follow real changes only.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace engine {

void Selectable::setInteractable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    // interactable_ is already false here, so the hook run by this release sees the widget as off.
    if (!on) setPressed(false);
    applyTint();
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::interactableAt(object()); }

Graphic* Selectable::targetGraphic() const { return target_ ? target_ : object().getComponent<Graphic>(); }

void Selectable::onPointerDown(const PointerEventData&) {
    if (isInteractable()) setPressed(true);
}

void Selectable::onPointerUp(const PointerEventData&) { setPressed(false); }

void Selectable::cancelPress() { setPressed(false); }

void Selectable::onEnable() { applyTint(); }

void Selectable::onDisable() { setPressed(false); }

void Selectable::setPressed(bool on) {
    if (on == pressed_) return;
    // Stored before the tint and the hook, since both may read it.
    pressed_ = on;
    applyTint();
    onPressStateChanged(on);
}

void Selectable::applyTint() {
    if (!colorTint_) return;
    Graphic* g = targetGraphic();
    if (!g || g->isDestroyed()) return;
    g->setTint(!isInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor));
}

}  // namespace engine

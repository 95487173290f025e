/*
 * Sends pointer clicks and scripted clicks through one guarded call to onClick.
 */
#include "platform/ui/Button.h"

namespace engine {

void Button::onPointerClick(const PointerEventData&) { click(); }

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

}  // namespace engine

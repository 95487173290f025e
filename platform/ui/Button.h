#pragma once
// A selectable that reports clicks: a press and a release on the same button.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;

    void onPointerClick(const PointerEventData& e) override;
    // What a tap does, for code and the script driver; nothing when not interactable.
    void click();
};

}  // namespace engine

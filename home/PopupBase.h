#pragma once
// Base of the popups the home makes from "Popup/..." resources. They exist only while
// shown: Open fades the new copy in (the scene manager knows a popup is on), Close
// destroys it at once.
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace volley {

class PopupBase : public engine::Component {
public:
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::RectTransform* popup = nullptr;

    void Open();
    virtual void Close();

    // A copy opens itself when it first runs.
    void start() override;
};

}  // namespace volley

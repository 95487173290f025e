#pragma once
// Changing the nickname later: the same filter as the first-run popup, but a short
// name is refused, and the panel may be closed without one.
#include "platform/core/Component.h"

namespace engine {
class InputField;
class RectTransform;
}  // namespace engine

namespace volley {

class PanelNickName : public engine::Component {
public:
    engine::InputField* textNickInput = nullptr;
    engine::RectTransform* myPanel = nullptr;

    void ClickOK();
    void ClosePanel();
    void StartEditing();
    void ValueChanged();
    void EndEditing();
};

}  // namespace volley

#pragma once
// Base of the home's full-screen panels: one is open at a time, registered with the
// scene manager; opening swaps the home group out for the panel and closing swaps
// it back. The back key closes the open panel.
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
}

namespace volley {

class PanelBase : public engine::Component {
public:
    bool isOpen = false;
    engine::CanvasGroup* canvasGroup = nullptr;

    virtual void UIReset();
    virtual void SetData();
    virtual void Open();
    virtual void Close();

    void update() override;
};

}  // namespace volley

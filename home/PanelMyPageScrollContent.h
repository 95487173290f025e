#pragma once
// One profile icon of the carousel: its picture (the object's image), its price and
// its highlight frame.
#include "home/CostType.h"
#include "platform/core/Component.h"

namespace engine {
class SceneObject;
}

namespace volley {

class PanelMyPageScroll;

class PanelMyPageScrollContent : public engine::Component {
public:
    static constexpr float kSideScale = 0.8f;

    engine::SceneObject* selectFrame = nullptr;
    PanelMyPageScroll* panelMyPageScroll = nullptr;
    int id = 0;
    CostType costType = CostType::Default;
    int cost = 0;

    void InIt(PanelMyPageScroll* scroll, int number);
    void Active(float time = 0.25f);
    void Deactive(float time = 0.25f);
    void Select();
    void Deselect();
    void OnSelectFrame();
    void OffSelectFrame();
    void BuyItem();
    void BuySuccess();
};

}  // namespace volley

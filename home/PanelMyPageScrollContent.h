#pragma once
// One profile icon of the carousel: its picture (the object's image), its price (coins,
// gems, or three rewarded videos, as the video skins) and its highlight frame.
#include <memory>
#include <string>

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
    // A rewarded video for a video icon has closed.
    void freebuyvideo(bool completed, const std::string& advertiser);

    void onDestroy() override;

private:
    // A video that ends after the home has gone answers no one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace volley

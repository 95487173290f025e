#pragma once
// The shop: six gem packs handed out as gifts, and three coin packs bought with gems
// after the home's purchase confirmation.
#include <vector>

#include "home/PanelBase.h"

namespace engine {
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace volley {

class PanelShop : public PanelBase {
public:
    engine::SceneObject* listads = nullptr;
    std::vector<int> buyGemValue{30, 50, 100, 250, 500, 1000};
    std::vector<int> buyCoinValue{150, 400, 1200};
    std::vector<int> buyCoinCost{20, 50, 140};
    std::vector<engine::Text*> textGemValue;
    std::vector<engine::Text*> textCoinValue;
    std::vector<engine::Text*> textCoinCost;
    std::vector<engine::Transform*> listTransformGem;   // where each gem flight starts
    std::vector<engine::Transform*> listTransformCoin;  // where each coin flight starts

    void Open() override;
    void Click_BuyGem(int id);
    void Click_BuyCoin(int id);
    void BuySuccess(int id);
};

}  // namespace volley

#pragma once
// One row of the ball skin panel: the skin's picture and name, and its state —
// selected, select, a coin or gem price, or the videos still to watch.
#include <memory>
#include <string>
#include <vector>

#include "home/PanelBallSkin.h"
#include "home/Purchase.h"
#include "platform/core/Component.h"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class PanelBallSkinList : public engine::Component {
public:
    std::vector<engine::SceneObject*> costIcon;  // 0: coin, 1: gem
    engine::Text* textCost = nullptr;
    engine::Text* textName = nullptr;
    engine::Text* textAdsFree = nullptr;
    bool isSelect = false;
    engine::SceneObject* selected = nullptr;
    engine::SceneObject* select = nullptr;
    engine::SceneObject* objCost = nullptr;
    engine::SceneObject* objAds = nullptr;
    engine::Image* imageBall = nullptr;
    engine::Image* sliderAds = nullptr;
    engine::Button* button = nullptr;  // the whole row; the panel binds it to Click_List
    BallSkinData ballSkinData;
    int adsvalue = purchase::kVideos;

    PanelBallSkin* panel = nullptr;

    void SetList();
    void Select();
    void UnSelect();
    void Click_List();
    void Buy();
    void BuySuccess();
    void BallUnlockByID();
    void freebuyvideo(bool completed, const std::string& advertiser);

    void onDestroy() override;

private:
    // A video that ends after the home has gone answers no one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace volley

#pragma once
// The home's one purchase confirmation. A caller checks the balance, adds its own
// action to `buttonOK`, then fills and opens the popup with a setter. OK runs the
// popup's reset (which closes it and clears every action) and then that one action;
// cancel, or the back key, drops it. So only one purchase is ever pending. Beside
// what the player gets it shows what they pay, set with SetPrice before the setter.
#include <vector>

#include "home/CostType.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace volley {

class PopupBuy : public engine::Component {
public:
    std::vector<engine::SpriteRef> spriteCoin;  // coin packs, by pack
    std::vector<engine::SpriteRef> spriteIcon;  // profile icons, by icon
    engine::Image* imageIcon = nullptr;
    engine::Image* imageCoin = nullptr;
    engine::Image* imageBall = nullptr;
    engine::SceneObject* coinGroup = nullptr;
    engine::SceneObject* ballSkinGroup = nullptr;
    engine::Text* textValue = nullptr;
    engine::Text* textTitle = nullptr;
    engine::Transform* popup = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Button* buttonOK = nullptr;
    // The price: its group, the amount and the currency pictures (0 coin, 1 gem).
    engine::SceneObject* priceGroup = nullptr;
    engine::Text* textPrice = nullptr;
    std::vector<engine::SceneObject*> priceIcon;

    void UIReset();
    void SetCoin(int num, int value);
    void SetIcon(int num);
    void SetBallIcon(engine::SpriteRef sprite);
    // What the next opening costs; coins or gems only.
    void SetPrice(CostType type, int cost);
    void Open();
    void Click_Cancel();

    // On screen, waiting for an answer.
    bool isShowing() const;
    // The back key answers the popup, not the panel under it.
    void update() override;
};

}  // namespace volley

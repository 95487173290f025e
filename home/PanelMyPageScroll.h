#pragma once
// The profile icons in a horizontal carousel. A swipe of more than 50 screen pixels
// steps to the next or previous icon (one step per move; a held swipe steps again
// once the move has ended); the buttons under it choose the centre icon or buy it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace engine {
class Image;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace volley {

class PanelMyPage;
class PanelMyPageScrollContent;

class PanelMyPageScroll : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IDragHandler,
                          public engine::IPointerUpHandler {
public:
    static constexpr float kSwipe = 50;  // screen pixels, exclusive

    bool isAnim = false;
    bool isDragging = false;
    engine::Vec2 firstPos{};
    engine::Transform* contentTransform = nullptr;
    float contentSizeWidth = 300;
    engine::Transform* centerTransform = nullptr;
    int selectNum = 0;
    std::vector<PanelMyPageScrollContent*> contents;
    PanelMyPageScrollContent* selectIcon = nullptr;
    bool isOn = false;
    engine::SceneObject* btnSelect = nullptr;
    engine::SceneObject* btnSelected = nullptr;
    engine::SceneObject* btnBuyCoin = nullptr;
    engine::SceneObject* btnBuyGem = nullptr;
    engine::SceneObject* btnBuyAds = nullptr;
    engine::Text* textCostGem = nullptr;
    engine::Text* textCostCoin = nullptr;
    engine::Text* textAds = nullptr;

    PanelMyPage* page = nullptr;
    // One dot an icon under the buttons; the centre icon's is lit.
    std::vector<engine::Image*> dots;

    void SetData();
    void OnScroll();
    void OffScroll();
    void UnlockIconByNum(int id);
    void SetMoveX();
    void SetButtons();
    void Click_Select();
    void Click_Buy();

    // The stored choice when it names an icon of the carousel, else icon 0.
    int storedChoice() const;
    PanelMyPageScrollContent* centre() const;

    void onPointerDown(const engine::PointerEventData& e) override;
    void onDrag(const engine::PointerEventData& e) override;
    void onPointerUp(const engine::PointerEventData& e) override;

private:
    void step(int direction);
};

}  // namespace volley

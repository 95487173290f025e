#pragma once
// The profile page: the player's statistics and level, and the icon carousel. In
// statistics mode only the chosen icon shows; the change button turns on choosing
// mode, where the player swipes through the icons, chooses or buys one. Back leaves
// choosing mode first, then the page. The best and the last game can be watched from
// the statistics; the watch comes back to the home.
#include "home/PanelBase.h"

namespace engine {
class CanvasGroup;
class SceneObject;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace volley {

class PanelMyPageScroll;

class PanelMyPage : public PanelBase {
public:
    engine::Text* textName = nullptr;
    engine::Text* textBestScore = nullptr;
    engine::Text* textTurn = nullptr;
    engine::Text* textLevel = nullptr;
    engine::Text* textCountPlay = nullptr;
    engine::Text* textCountBreakBricks = nullptr;
    engine::Text* textCountAllClear = nullptr;
    engine::Text* textCountLuckyBonus = nullptr;
    engine::Text* textCountHighestCombo = nullptr;
    engine::Slider* sliderExpBar = nullptr;
    engine::CanvasGroup* myInfoGroup = nullptr;
    engine::SceneObject* btnChange = nullptr;
    // Shown only with their game kept.
    engine::SceneObject* btnWatchBest = nullptr;
    engine::SceneObject* btnWatchLast = nullptr;
    engine::Transform* iconButtons = nullptr;
    PanelMyPageScroll* panelMyPageScroll = nullptr;

    void SetMyPage();
    void Open() override;
    void Close() override;
    // true: statistics mode; false: choosing mode.
    void SetInfoGroup(bool value);
    void Click_ChangeIcon();
    void Click_WatchBest();
    void Click_WatchLast();
};

}  // namespace volley

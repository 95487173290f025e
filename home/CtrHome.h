#pragma once
// The home scene's controller: the home group (play button, profile summary, the
// buttons of the panels), one full-screen panel at a time in its place, the start
// and settings panels over a shrunken home group, and the exit popup on the back key.
#include <functional>

#include "app/CtrBase.h"
#include "home/ExternalPages.h"
#include "platform/core/Co.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class MyInfo;
class PanelBallSkin;
class PanelBase;
class PanelMyPage;
class PanelRanking;
class PanelShop;
class PanelStart;
class PopupBuy;

class CtrHome : public CtrBase {
public:
    static constexpr const char* kPopupExit = "Popup/Popup_Exit";
    static constexpr const char* kPopupInputName = "Popup/Popup_InputName";
    static constexpr const char* kPageNotOpened = "The page could not be opened.";

    engine::SceneObject* settingObjHaptic = nullptr;
    engine::RectTransform* panelSetting = nullptr;
    engine::Image* settingDim = nullptr;
    bool isOpenSetting = false;
    engine::CanvasGroup* canvasGroupHome = nullptr;
    MyInfo* _MyInfo = nullptr;
    float posOpenY = -180;
    float posCloseY = -1630;
    // The settings' switches for playing it any way: their "ON" / "OFF", and what
    // repaints the palette's swatches (set by the scene).
    engine::Text* textCalmMotion = nullptr;
    engine::Text* textLargeText = nullptr;
    engine::Text* textBlockPalette = nullptr;
    std::function<void()> paintPalette;
    engine::SceneObject* lockScreen = nullptr;
    PanelStart* panelStart = nullptr;
    PanelMyPage* panelMyPage = nullptr;
    PanelRanking* panelRanking = nullptr;
    PanelBallSkin* panelBallSkin = nullptr;
    PanelShop* panelShop = nullptr;
    PopupBuy* _PopupBuy = nullptr;
    ExternalPages pages;

    // The scene manager's current controller, when it is the home's.
    static CtrHome* current();

    void SetData();
    void SetMyInfoMyPage();
    // Between the home group and a panel's group (none: the home group alone).
    void SetHomeUI(bool value, engine::CanvasGroup* targetGroup, float t = 0.25f);
    // Shrinks (false) or restores (true) the home group behind an overlay.
    void SetHomeUI(bool value);

    void ClickPlay();
    void Click_CalmMotion();
    void Click_LargeText();
    void Click_BlockPalette();
    // The switches' labels from the stored settings.
    void ShowSettings();
    void Click_MyPage();
    void Click_Ball();
    void Click_Ranking();
    void Click_Settings();
    void Click_Shop();
    void Click_Review();
    void Click_OtherGames();
    void Click_Facebook();

    void awake() override;
    // Replaces the base start step.
    void start() override;
    void update() override;

private:
    engine::Co SetMyInfoMyPageCo();
    void openPage(const std::string& address);
    void pageNotOpened();
    void killHomeGroup();
    void showHomeGroup(float t);
};

}  // namespace volley

#pragma once
// The home's full-screen panels and its purchase confirmation, built into the home
// scene: the profile page with its icon carousel, the shop, the ball skin list (rows from the "Home/BallSkinList" template)
// and the popup they share.
namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace volley {

class PanelBallSkin;
class PanelMyPage;
class PanelShop;
class PopupBuy;

PanelMyPage* buildPanelMyPage(engine::SceneObject* canvas);
PanelShop* buildPanelShop(engine::SceneObject* canvas);
PanelBallSkin* buildPanelBallSkin(engine::SceneObject* canvas);
// A canvas of its own over the panels, under the common UI.
PopupBuy* buildPopupBuy();
// The skin row template.
void registerHomePanelPrefabs(engine::Engine& engine);

}  // namespace volley

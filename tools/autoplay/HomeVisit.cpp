/*
 * Runs the bot's shopping at the home, reading panels, prices and balances straight from the scene
 * but acting only through taps and drags. A visit goes through the skin panel first and then the
 * shop, and each panel has to be closed, with the home group back in view, before the next is
 * opened. Having nothing to buy counts as success; a step that cannot be taken ends the visit with
 * false and leaves whatever panel was open as it is.
 */
#include "tools/autoplay/HomeVisit.h"

#include <algorithm>
#include <string>

#include "app/GameData.h"
#include "home/CtrHome.h"
#include "home/PanelBallSkin.h"
#include "home/PanelBallSkinList.h"
#include "home/PanelShop.h"
#include "home/PopupBuy.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ScrollRect.h"
#include "tools/autoplay/BotInput.h"
#include "tools/driver/Inspect.h"

namespace volley::bot {

using engine::Engine;
using engine::Rect;

namespace {

bool panelShown(const PanelBase* p) { return p && p->isOpen && p->canvasGroup && p->canvasGroup->alpha() >= 0.99f; }

// A tap that finds no button fails at once; otherwise the panel gets about two seconds to fade in.
bool open(Engine& e, const char* button, const PanelBase* panel) {
    return tapNamed(e, button) && framesUntil(e, 2.0f, [panel] { return panelShown(panel); });
}

bool close(Engine& e, const char* button) {
    return tapNamed(e, button) && framesUntil(e, 2.0f, [&e] { return homeShown(e); });
}

// OK once the popup has popped in; true when it took the answer.
bool confirm(Engine& e, const PopupBuy* popup) {
    const bool up = framesUntil(e, 1.0f, [popup] {
        return popup->isShowing() && popup->canvasGroup && popup->canvasGroup->alpha() >= 0.99f;
    });
    // The tap itself runs two frames, so the popup must have closed by the second of them to count
    // as having taken the answer.
    return up && tapNamed(e, "buttonOK") && !popup->isShowing();
}

// Drags the list until the row shows whole inside its view, and lets it come to rest.
bool scrollIntoView(Engine& e, engine::SceneObject& row, engine::ScrollRect& list) {
    // Each pass measures before it drags, so only a pass that finds the row already whole in view
    // reports success.
    for (int tries = 0; tries < 8; ++tries) {
        framesUntil(e, 3.0f, [&list] { return list.velocity() == 0; });
        Rect r, v;  // picture pixels, y down
        if (!inspectScreenRect(row, r) || !inspectScreenRect(list.object(), v)) return false;
        float shift = 0;  // how far the row must move up the picture
        // Negative when the row sticks out above, positive when below. With the view at y 400 and
        // 1000 high, a row at y 1500 and 200 high ends at 1700 against 1400, so shift is 300 and
        // the finger goes from 900 up to 600.
        if (r.y < v.y) shift = r.y - v.y;
        else if (r.y + r.h > v.y + v.h) shift = (r.y + r.h) - (v.y + v.h);
        if (shift == 0) return true;
        // The finger starts mid-view, so a limit of 0.4 of the height keeps it inside the list; a
        // longer way is covered over several passes.
        shift = std::clamp(shift, -v.h * 0.4f, v.h * 0.4f);
        const engine::Vec2 from{v.x + v.w / 2, v.y + v.h / 2};
        // Slowly, and held still before lifting, so the list does not glide on.
        push(e, engine::PointerEvent::Kind::Down, from);
        e.frame(kFrame);
        for (int i = 1; i <= 20; ++i) {
            push(e, engine::PointerEvent::Kind::Move, {from.x, from.y - shift * static_cast<float>(i) / 20});
            e.frame(kFrame);
        }
        for (int i = 0; i < 30; ++i) e.frame(kFrame);
        push(e, engine::PointerEvent::Kind::Up, {from.x, from.y - shift});
        e.frame(kFrame);
    }
    return false;
}

// True also when there is nothing to buy; false only when a tap, the scroll or the popup failed.
bool buySkin(Engine& e, CtrHome& home) {
    PanelBallSkin* panel = home.panelBallSkin;
    if (!panel || !home._PopupBuy) return true;
    const PanelBallSkinList* pick = nullptr;
    for (const PanelBallSkinList* row : panel->panelBallLists) {
        const BallSkinData& d = row->ballSkinData;
        const bool coins = d.costType == CostType::Coin;
        if (d.isUnlock || (!coins && d.costType != CostType::Gem)) continue;
        if (d.cost > (coins ? GameData::Coin() : GameData::Gem())) continue;
        // Pairs compare the currency first and false sorts before true, so a coin skin at 500
        // beats a gem skin at 10. The strict comparison keeps the earlier row on a tie.
        auto rank = [](const BallSkinData& s) { return std::pair{s.costType == CostType::Gem, s.cost}; };
        if (!pick || rank(d) < rank(pick->ballSkinData)) pick = row;
    }
    if (!pick) return true;
    const std::string row = pick->object().name();
    // The path names the row, so the tap goes to this row's button and not to a like-named one in
    // another row.
    const std::string tap = row + "/Click_List";
    auto* list = home.panelBallSkin->object().getComponentInChildren<engine::ScrollRect>();
    if (!list || !scrollIntoView(e, pick->object(), *list)) return false;
    if (!tapNamed(e, tap.c_str()) || !confirm(e, home._PopupBuy)) return false;
    // Bought, not yet chosen: one more tap plays with it.
    return tapNamed(e, tap.c_str()) && pick->isSelect;
}

bool buyCoins(Engine& e, CtrHome& home) {
    PanelShop* shop = home.panelShop;
    if (!shop || !home._PopupBuy) return true;
    int pack = -1;
    // The last affordable index wins, not the highest price: with costs 10, 50 and 100 and 60
    // gems, pack is 1. This relies on the packs being listed in rising order.
    for (size_t i = 0; i < shop->buyCoinCost.size(); ++i)
        if (shop->buyCoinCost[i] <= GameData::Gem()) pack = static_cast<int>(i);
    // Decided before the shop is opened, so there is no panel to close on this way out.
    if (pack < 0) return true;
    if (!open(e, "Click_Shop", shop)) return false;
    const std::string card = "coinPack" + std::to_string(pack);
    auto* list = shop->object().getComponentInChildren<engine::ScrollRect>();
    engine::SceneObject* cardObject = e.findObject(card);
    if (!list || !cardObject || !scrollIntoView(e, *cardObject, *list)) return false;
    const std::string tap = card + "/Click_BuyCoin";
    if (!tapNamed(e, tap.c_str()) || !confirm(e, home._PopupBuy)) return false;
    return close(e, "panelShop/Close");
}

}  // namespace

bool homeShown(Engine& e) {
    CtrHome* home = e.findObjectOfType<CtrHome>();
    return home && home->canvasGroupHome && home->canvasGroupHome->object().activeInHierarchy() &&
           home->canvasGroupHome->alpha() >= 0.99f;
}

// The skin comes first, so the coin pack is chosen from the gems left after it.
bool shopAtHome(Engine& e) {
    CtrHome* home = e.findObjectOfType<CtrHome>();
    if (!home || !homeShown(e)) return false;
    if (home->panelBallSkin) {
        if (!open(e, "Click_Ball", home->panelBallSkin) || !buySkin(e, *home) ||
            !close(e, "panelBallSkin/Close"))
            return false;
    }
    return buyCoins(e, *home);
}

}  // namespace volley::bot

/*
 * Fills the shop's labels from its price tables and handles the taps on its packs. A gem pack is
 * credited at once. A coin pack goes through purchase::Ask, whose confirmation calls BuySuccess,
 * and that hands the crediting to purchase::Pay. The pack id indexes parallel lists, so their
 * order has to match.
 */
#include "home/PanelShop.h"

#include <cstddef>

#include "app/CommonUI.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/Utility.h"
#include "home/PopupBuy.h"
#include "home/Purchase.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace volley {

namespace {

// Credits the balance, with the flight to the counter when the common UI is there.
void grant(bool gems, int value, engine::Vec2 at) {
    GetItem* item = getItem();
    if (item && gems) item->GetGem(value, at);
    else if (item) item->GetCoin(value, at);
    else if (gems) GameData::Gem(GameData::Gem() + value);
    else GameData::Coin(GameData::Coin() + value);
}

// The sign is tested first, because a negative id cast to size_t would become a huge index.
template <class T> bool has(const std::vector<T>& v, int i) { return i >= 0 && static_cast<size_t>(i) < v.size(); }

void setNumber(const std::vector<engine::Text*>& labels, size_t i, const std::vector<int>& values) {
    if (i < labels.size() && i < values.size() && labels[i])
        labels[i]->setText(Utility::ChangeThousandsSeparator(values[i]));
}

// Where a pack's flight leaves from: its card, else the middle of the screen.
engine::Vec2 from(const std::vector<engine::Transform*>& places, int id) {
    return has(places, id) && places[static_cast<size_t>(id)] ? uiToWorld(places[static_cast<size_t>(id)]->object())
                                                              : engine::Vec2{};
}

}  // namespace

void PanelShop::Open() {
    if (listads) listads->setActive(false);
    for (size_t i = 0; i < textCoinValue.size(); ++i) {
        setNumber(textCoinValue, i, buyCoinValue);
        setNumber(textCoinCost, i, buyCoinCost);
    }
    // This loop runs over the values and the coin loop over the labels; setNumber checks both
    // lists, so unequal lengths only leave labels unwritten.
    for (size_t i = 0; i < buyGemValue.size(); ++i) setNumber(textGemValue, i, buyGemValue);
    PanelBase::Open();
}

void PanelShop::Click_BuyGem(int id) {
    if (!has(buyGemValue, id)) return;
    grant(true, buyGemValue[static_cast<size_t>(id)], from(listTransformGem, id));
}

void PanelShop::Click_BuyCoin(int id) {
    if (!has(buyCoinValue, id) || !has(buyCoinCost, id)) return;
    const int cost = buyCoinCost[static_cast<size_t>(id)];
    // Pack 1 asks 50 gems for 400 coins. Ask gives null when the gems fall short, and the popup
    // opens only with SetCoin, after the action and price are in place.
    if (PopupBuy* popup = purchase::Ask(CostType::Gem, cost, [this, id] { BuySuccess(id); }))
        popup->SetCoin(id, buyCoinValue[static_cast<size_t>(id)]);
}

void PanelShop::BuySuccess(int id) {
    if (!has(buyCoinValue, id) || !has(buyCoinCost, id)) return;
    const int coins = buyCoinValue[static_cast<size_t>(id)];
    const engine::Vec2 at = from(listTransformCoin, id);
    // The coins are credited inside Pay's group, together with the gems taken.
    purchase::Pay(CostType::Gem, buyCoinCost[static_cast<size_t>(id)], [coins, at] { grant(false, coins, at); });
}

}  // namespace volley

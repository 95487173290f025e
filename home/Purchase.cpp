/*
 * Holds the steps shared by the home's purchases and rewarded videos. Ask checks the balance and
 * arms the popup; once the player agrees, the caller's action is expected to call Pay, which
 * checks again and moves the money. ShowVideo and CountVideo do the like for items earned by
 * watching: one reports how the video closed, the other counts it.
 */
#include "home/Purchase.h"

#include "app/CommonUI.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "home/CtrHome.h"
#include "home/PopupBuy.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/services/RewardedAds.h"
#include "platform/ui/Button.h"

namespace volley::purchase {

// A balance equal to the cost is enough. A refusal has already told the player by toast and sound,
// so callers need not.
bool Affordable(CostType type, int cost) {
    if (type != CostType::Coin && type != CostType::Gem) return false;
    const bool coins = type == CostType::Coin;
    if ((coins ? GameData::Coin() : GameData::Gem()) >= cost) return true;
    showToast(coins ? "Not enough coin." : "Not enough gem.");
    playEffect(SoundList::sound_common_sfx_error);
    return false;
}

bool Pay(CostType type, int cost, const std::function<void()>& grant) {
    // Checked again because the balance may have changed since Ask.
    if (!Affordable(type, cost)) return false;
    auto group = GameData::Group();
    if (type == CostType::Coin) GameData::Coin(GameData::Coin() - cost);
    else GameData::Gem(GameData::Gem() - cost);
    // Runs before the commit, so what it stores through GameData joins the same group as the
    // payment.
    if (grant) grant();
    const bool kept = group.commit();
    if (CoinGem* cg = coinGem()) {
        if (type == CostType::Coin) cg->SetCoin();
        else cg->SetGem();
    }
    return kept;
}

PopupBuy* Popup() {
    CtrHome* home = CtrHome::current();
    return home ? home->_PopupBuy : nullptr;
}

// Null means that nothing was armed. Otherwise the popup is still closed, and the caller opens it
// with a setter.
PopupBuy* Ask(CostType type, int cost, std::function<void()> onOK) {
    if (!Affordable(type, cost)) return nullptr;
    PopupBuy* popup = Popup();
    if (!popup || !popup->buttonOK) return nullptr;
    popup->buttonOK->onClick.addListener(std::move(onOK));
    popup->SetPrice(type, cost);
    return popup;
}

// The caller keeps a share of alive and sets it to false when it goes away, which silences a late
// callback. It must not be null. Without an ads subsystem, closed is never called.
void ShowVideo(engine::Engine& engine, std::string_view placement, std::shared_ptr<bool> alive,
               std::function<void(bool completed, const std::string& advertiser)> closed) {
    auto* ads = engine.subsystem<engine::RewardedAds>();
    if (!ads) return;
    ads->show(placement, [alive = std::move(alive), closed = std::move(closed)](bool completed,
                                                                                const std::string& advertiser) {
        if (*alive) closed(completed, advertiser);
    });
}

bool CountVideo(bool completed, const std::string& advertiser, int left, const std::function<void(int)>& storeLeft,
                const std::function<void()>& unlock) {
    engine::Log::info("Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False"));
    if (!completed) return false;
    // With 3 left, 2 is stored; with 1 left, unlock runs instead and storeLeft is not called.
    if (left - 1 > 0) {
        storeLeft(left - 1);
    } else {
        unlock();
        playEffect(SoundList::sound_common_sfx_get_skinmp3);
    }
    return true;
}

}  // namespace volley::purchase

#pragma once
// Paying a coin or gem price, as the shop, the skins and the icons do: the check that
// opens the confirmation, and the payment when it is confirmed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "home/CostType.h"

namespace engine {
class Engine;
}

namespace volley {

class PopupBuy;

namespace purchase {

// The balance of this price's kind covers it; else the refusal ("Not enough coin." or
// "Not enough gem.") with the error sound.
bool Affordable(CostType type, int cost);
// Takes the price and stores what it buys (`grant`'s writes) as one group, then
// refreshes the counter. The balance is checked again, so one that fell since the
// popup opened is refused, never taken below zero. False when refused or when the
// group could not be stored: then nothing is bought and nothing is paid.
bool Pay(CostType type, int cost, const std::function<void()>& grant);
// The home's confirmation popup, when the home is there.
PopupBuy* Popup();
// The confirmation of a price the balance covers: the popup with `onOK` added to its
// OK and the price shown, for the caller to fill and open with a setter. None when
// refused (as Affordable) or when there is no popup.
PopupBuy* Ask(CostType type, int cost, std::function<void()> onOK);

// Video unlocks (skins and icons): three rewarded videos watched to the end.
constexpr int kVideos = 3;
// Shows a rewarded video; `closed` hears how it ended unless `alive` has turned false
// by then (the home has gone).
void ShowVideo(engine::Engine& engine, std::string_view placement, std::shared_ptr<bool> alive,
               std::function<void(bool completed, const std::string& advertiser)> closed);
// A video closed on the way to an unlock with `left` still to watch: the log line;
// when it was watched to the end, `storeLeft(left - 1)`, or at the last `unlock` and
// the unlock sound. False when it was not watched to the end: nothing changed.
bool CountVideo(bool completed, const std::string& advertiser, int left, const std::function<void(int)>& storeLeft,
                const std::function<void()>& unlock);

}  // namespace purchase
}  // namespace volley

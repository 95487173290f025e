#pragma once
// Paying a coin or gem price, as the shop, the skins and the icons do: the check that
// opens the confirmation, and the payment when it is confirmed.
#include <functional>

#include "home/CostType.h"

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

}  // namespace purchase
}  // namespace volley

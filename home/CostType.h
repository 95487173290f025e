#pragma once
// How a ball skin or a profile icon is paid for.
namespace volley {

enum class CostType { Default = 0, Coin = 1, Gem = 2, Ads = 3 };

}  // namespace volley

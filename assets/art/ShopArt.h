#pragma once
// Art of the shop and the ball skin list drawn by code: gem piles that grow with the
// pack, coin stacks, each skin's large picture ("skin_" + its name), the panels' back
// button and the selected mark.
namespace engine {
class Engine;
}

namespace volley {

void registerShopArt(engine::Engine& engine);

namespace shopart {
inline constexpr int kGemPacks = 6;
inline constexpr int kCoinPacks = 3;
// "shop_gem_0".."shop_gem_5", "shop_coin_0".."shop_coin_2".
const char* gemPack(int pack);
const char* coinPack(int pack);
}  // namespace shopart

}  // namespace volley

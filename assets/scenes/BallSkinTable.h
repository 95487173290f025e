#pragma once
// The ball skins, in the order of the play scene's balls: their names (the pictures
// are "skin_" + name) and prices. Skin 0 is free and always unlocked.
#include <vector>

#include "home/PanelBallSkin.h"

namespace volley {

inline const std::vector<BallSkinData>& ballSkinTable() {
    static const std::vector<BallSkinData> table = {
        {0, false, "Classic", CostType::Default, 0},  {1, false, "Sunstar", CostType::Coin, 500},
        {2, false, "Ripple", CostType::Ads, 0},       {3, false, "Blossom", CostType::Coin, 1500},
        {4, false, "Mint", CostType::Gem, 20},        {5, false, "Ember", CostType::Ads, 0},
        {6, false, "Orbit", CostType::Coin, 3000},    {7, false, "Candy", CostType::Gem, 50},
    };
    return table;
}

}  // namespace volley

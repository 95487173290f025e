#pragma once
// The ball skins: one row a skin, built once from the skin table; a row selects its
// skin for play, or buys it (coins or gems, through the home's purchase popup), or
// counts a watched video towards it.
#include <string>
#include <vector>

#include "home/CostType.h"
#include "home/PanelBase.h"
#include "platform/render/Sprite.h"

namespace engine {
class Transform;
struct Prefab;
}  // namespace engine

namespace volley {

class PanelBallSkinList;

struct BallSkinData {
    int id = 0;  // its place in the table, set when the list is built
    bool isUnlock = false;
    std::string ballName;  // its picture is "skin_" + this
    CostType costType = CostType::Default;
    int cost = 0;  // coins or gems; unused for Ads and Default
};

class PanelBallSkin : public PanelBase {
public:
    std::vector<BallSkinData> ballDatas;  // in the order of the play scene's balls
    const engine::Prefab* pListSlot = nullptr;
    engine::Transform* listTransform = nullptr;
    PanelBallSkinList* selectSkinList = nullptr;
    std::vector<PanelBallSkinList*> panelBallLists;
    std::vector<engine::SpriteRef> ballSprites;

    // Builds the rows on the first call; every call marks the stored selection.
    void SetData() override;
    engine::SpriteRef GetBallSprite(const std::string& name) const;
};

}  // namespace volley

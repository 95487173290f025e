#pragma once
// One row of the ranking: a medal or the rank, the flag, the name, the score and the
// turn, and a mark on the flag when the service verified the score.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine

namespace volley {

class PanelRanking;

class RankingList : public engine::Component {
public:
    std::vector<engine::Image*> medal;  // gold, silver, bronze
    engine::Text* textRank = nullptr;
    engine::Image* imageFlag = nullptr;
    engine::Text* textName = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textTurn = nullptr;
    engine::Image* background = nullptr;  // the row's shade
    engine::Image* verifiedMark = nullptr;
    // Where the default flag comes from when a row has none.
    PanelRanking* panel = nullptr;
    // The service's id of the row's best game; empty when it keeps none.
    std::string replay;

    // A score of 0 stands for no entry, a rank of 0 for no rank: both show "-".
    void SetList(int rank, engine::SpriteRef flag, const std::string& name, int score, int turn,
                 bool verified = false);
    // A tap on the row: watch its player's best game.
    void Click_Watch();
};

}  // namespace volley

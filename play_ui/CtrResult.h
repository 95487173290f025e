#pragma once
// The result screen after a game: counts the score up, celebrates a new best, pays
// coins, gems and experience (level-ups chained one after another), keeps the game
// as the saved game and folds its counters into the statistics, then offers home,
// a new game, or a replay of this game after a rewarded video.
#include <memory>
#include <string>

#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace volley {

class CtrResult : public engine::Component {
public:
    engine::SceneObject* buttonHome = nullptr;
    engine::SceneObject* buttonPlay = nullptr;
    // The replay offer pops in with the new-game button: leaving earlier would cut
    // the sequence off before the best score and the rewards are stored.
    engine::SceneObject* buttonReplay = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textBestScore = nullptr;
    engine::Text* textTurn = nullptr;
    engine::SceneObject* objRibon = nullptr;
    int score = 0;
    int bestScore = 0;
    int turn = 0;
    engine::SceneObject* coinObject = nullptr;
    engine::SceneObject* gemObject = nullptr;
    engine::Text* textCoin = nullptr;
    engine::Text* textGem = nullptr;
    bool sliderAnim = false;
    engine::Text* levelupText = nullptr;
    engine::Slider* slideExpBar = nullptr;
    engine::Text* textLv = nullptr;
    bool isExpAnimation = false;
    bool isShow = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void Click_Home();
    void Click_Play();
    void ClickReplay();

    void GetCoin(int value = 0);
    void GetGem(int value = 0);
    void GetExp(float addexp = 10);
    void LevelUp();
    void RePlay();
    void replayvideo(bool completed, const std::string& advertiser);

    // The game's rewards, in single precision and in this order.
    struct Rewards {
        float exp = 0;
        int coin = 0;
        int gem = 0;
    };
    static Rewards RewardsFor(int turn, int score, int luckyBonus, int allClear);

private:
    engine::Co ResultCo();
    void leave(const char* sceneName);

    // Cleared when the controller goes, so a video answer arriving later finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace volley

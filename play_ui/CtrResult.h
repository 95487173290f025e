#pragma once
// The result screen after a game: counts the score up, celebrates a new best, pays
// coins, gems and experience (level-ups chained one after another), keeps the game
// as the saved game and folds its counters into the statistics, then offers home,
// a new game, a replay of this game after a rewarded video, or watching the best or
// this game (which comes back here, shown again and paid once).
//
// Everything the game changes in the player's data is worked out and stored as one
// group when the screen is created, so a kill at any moment keeps all of it or none;
// the sequence then only shows it.
#include <memory>
#include <string>
#include <vector>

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
    // What moves on its own once the result is shown (the rays behind a new best, the
    // level-up pulse) changes this often: every other refresh of a 60 Hz display, and
    // in the same frames.
    static constexpr float kShowStep = 1.0f / 30;
    engine::SceneObject* buttonHome = nullptr;
    engine::SceneObject* buttonPlay = nullptr;
    // The replay offer pops in with the new-game button: leaving earlier would cut
    // the sequence off before the best score and the rewards are stored.
    engine::SceneObject* buttonReplay = nullptr;
    // Watching the best and this game again; each shows only with its game kept.
    engine::SceneObject* buttonWatchBest = nullptr;
    engine::SceneObject* buttonWatchLast = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* textBestScore = nullptr;
    engine::Text* textTurn = nullptr;
    // Shown on every result that could not be saved: where the loss happens, it cannot
    // be missed as a once-a-run toast can.
    engine::Text* textNotSaving = nullptr;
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
    void Click_WatchBest();
    void Click_WatchLast();

    // The reward badges and the experience bar; what they show is stored already.
    void GetCoin(int value = 0);
    void GetGem(int value = 0);
    // Plays the next step of the experience plan: `addexp` more on the bar, a level-up
    // when it fills.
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

    // The experience bar's steps for `addexp` from `level` and `exp`: each fills the bar
    // (a level-up, the rest carried) or ends part way. The chain always ends: levels stop
    // at the int's limit and after kMaxLevelUps; past kShownLevelUps the levels left are
    // shown as one jump.
    static constexpr int kMaxLevelUps = 1000;
    static constexpr int kShownLevelUps = 10;
    struct ExpStep {
        float add = 0;
        int levelAfter = 1;  // the level once the step is over
        bool levelUp = false;
    };
    struct ExpPlan {
        std::vector<ExpStep> steps;
        int level = 1;
        float exp = 0;
    };
    static ExpPlan PlanExp(int level, float exp, float addexp);

private:
    engine::Co ResultCo();
    void leave(const char* sceneName);
    void storeResult();
    // Back from a watch: what was stored, shown again, nothing paid.
    void readResult();
    void watch(const std::string& replay);

    bool pays_ = false;
    Rewards rewards_;
    ExpPlan plan_;
    size_t nextStep_ = 0;
    int shownLevel_ = 1;
    float shownExp_ = 0;

    // Cleared when the controller goes, so a video answer arriving later finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace volley

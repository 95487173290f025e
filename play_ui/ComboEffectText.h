#pragma once
// The all-clear and lucky bonuses: what they pay, when, and their show on the HUD
// canvas (a skeleton each, the points label popping in its container, the lucky
// picture and a particle burst). Everything runs on game time, so a pause freezes it.
#include "platform/core/Co.h"
#include "platform/core/Component.h"

namespace engine {
class CanvasGroup;
class ParticleSystem;
class Text;
class UiSkeletonAnimation;
}  // namespace engine

namespace volley {

class ComboEffectText : public engine::Component {
public:
    static constexpr int kLuckyPoints = 200;
    static constexpr const char* kAnimation = "animation";
    static constexpr const char* kSkinNone = "None";
    static constexpr const char* kSkinDouble = "x2";
    // The same shows with no flash or shockwave (calm motion).
    static constexpr const char* kSkinNoneCalm = "None calm";
    static constexpr const char* kSkinDoubleCalm = "x2 calm";
    static constexpr const char* kSkinCalm = "calm";

    engine::UiSkeletonAnimation* animAllClear = nullptr;
    engine::Text* textAllClear = nullptr;  // its parent is the container that pops
    bool isAllClear = false;
    int allClearCount = 0;
    engine::ParticleSystem* fxShot = nullptr;
    engine::UiSkeletonAnimation* animLucky = nullptr;
    engine::CanvasGroup* imageLucky = nullptr;
    bool isLucky = false;

    void UIReset();
    void AllClear();
    void Lucky();
    // The shows' sequences, made before play so their first run allocates nothing.
    void PrepareShows();

private:
    // `streak`: the previous turn was cleared too, as it stood when the board emptied.
    // `turn`: the turn it happened in, whose score the points belong to.
    engine::Co AllClearCo(bool streak, int turn);
    engine::Co LuckyCo(int turn);
    // To the turn's points while that turn runs, else straight to the score.
    static void PayForTurn(int turn, int points);
};

}  // namespace volley

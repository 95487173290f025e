// The play HUD: labels, the score count-up, the recall button, the camera fit and
// the once-a-turn lucky bonus.
#include "../play/PlayWorld.h"
#include "app/PlayManager.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"

namespace testing_support {

// Drives the play HUD inside a loaded play scene and compares labels, scales and score fields with
// what each call should leave. The scene tests call loadPlay() first, because hud(), game() and
// the PlayManager are read after it. Stored values are checked at once, while animated ones get
// frames or step() first. The camera size is a plain function and needs no scene.
TEST(CameraFit, EachScreenShapeGetsItsSize) {
    struct Case {
        int w, h;
        float size;
    };
    // Phones' shapes get the sizes they always had; a taller frame keeps 7.2 units
    // across, a wider one the design's size.
    const Case cases[] = {{1080, 2340, 7.8f}, {1080, 2280, 7.6f}, {1080, 2220, 7.4f}, {1080, 2160, 7.2f},
                          {1080, 1920, 6.4f}, {1440, 2560, 6.4f}, {720, 1800, 9.0f},  {470, 1000, 3.6f / 0.47f},
                          {550, 1000, 3.6f / 0.55f}, {1200, 1600, 6.4f}, {0, 0, 6.4f}};
    // The size is half the view's height: 3.6 * 2340 / 1080 = 7.8. At 1200x1600 that sum gives
    // 4.8, so the 6.4 floor applies, as it does for an empty 0x0 screen.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(volley::orthographicSizeFor(c.w, c.h), c.size) << c.w << "x" << c.h;
}

class Hud : public PlayWorld {};

TEST_F(Hud, BallCountAndTurnLabels) {
    loadPlay();
    for (int n : {0, 12}) {
        hud().SetBallCount(n);
        EXPECT_EQ(hud().textBallCount->text(), "x" + std::to_string(n));
    }
    hud().SetTurn(1234);
    EXPECT_EQ(hud().textTurn->text(), "1234");
}

TEST_F(Hud, AddScoreBanksAtOnceAndCountsTheLabelUp) {
    loadPlay();
    auto* pm = volley::PlayManager::Instance();
    pm->score = 5000;
    hud().AddScore(1234);
    EXPECT_EQ(pm->score, 6234);
    EXPECT_TRUE(hud().isScoreAnim);
    frames(1);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        seen.push_back(hud().shownScore());
        frames(1);
    }
    EXPECT_GE(seen.front(), 5000);
    EXPECT_LT(seen.front(), 6234);
    // The label may repeat a value between frames but must not step back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(hud().isScoreAnim);
    EXPECT_EQ(hud().textScore->text(), "6,234");
}

TEST_F(Hud, TheRecallButtonHidesByScaleOnly) {
    loadPlay();
    engine::SceneObject* button = hud().btnReturnBall;
    EXPECT_EQ(button->transform().localScale().x, 0);
    // The hidden button stays active, so only its scale tells whether it shows.
    EXPECT_TRUE(button->activeSelf());
    hud().SetReturnBallButton(true);
    step(0.15f);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1);
    hud().SetReturnBallButton(false);
    EXPECT_EQ(button->transform().localScale().x, 0);
}

TEST_F(Hud, TheLuckyBonusCountsOncePerTurn) {
    loadPlay();
    auto* pm = volley::PlayManager::Instance();
    hud().LuckyBonus();
    hud().LuckyBonus();
    EXPECT_EQ(pm->countLuckyBonus, 1);
    step(0.1f);
    EXPECT_EQ(game().turnScore, 200);
    // Readies the bonus for another turn; without this the third call would be ignored like the
    // second.
    hud().NextTurnReady();
    hud().LuckyBonus();
    EXPECT_EQ(pm->countLuckyBonus, 2);
}

TEST_F(Hud, ATurnWithNoBreakStillBanksAndAnAllClearStreakPaysDouble) {
    loadPlay();
    auto* pm = volley::PlayManager::Instance();
    const int before = pm->score;
    fire(0);
    ASSERT_TRUE(untilNextReady(60));
    EXPECT_GE(pm->score, before);
    // Two cleared turns in a row: 100, then 200.
    for (int points : {100, 200}) {
        // Cleared each round so the reading holds this bonus alone.
        game().turnScore = 0;
        hud().AllClear();
        step(0.2f);
        EXPECT_EQ(game().turnScore, points);
        game().NextTurnMoveEnd();
        EXPECT_TRUE(game().isAllClear);
    }
}

}  // namespace testing_support

// The rocket: charge over finished turns, resumed games, the column choice and its
// cancel, and a launch that breaks a column without paying for it.
#include <cmath>

#include "../play/PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Image.h"
#include "play/BlockBase.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffectText.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace testing_support {

using volley::ButtonRocket;

namespace {
// The match is on the whole name, so a sound whose name only begins with the given one does not
// count.
bool played(const std::vector<std::string>& sounds, const char* name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}
}  // namespace

class Rocket : public PlayWorld {
protected:
    ButtonRocket& rocket() { return *hud()._ButtonRocket; }
    // The marker is found by position: it must stay the first child of the fill image's object.
    engine::SceneObject* marker() { return rocket().rocketFiilAmount->object().child(0); }
    // Reload() makes the rocket ready without 25 turns being played. The recorded sounds are read
    // and dropped at the end, so a test that looks for a sound afterwards starts from after the
    // reload.
    void makeReady() {
        rocket().Reload();
        frames(1);
        soundsPlayed();
    }
    // Blocks still on the board, by column.
    std::vector<volley::BlockBase*> blocksIn(int column) {
        // A column is the block's x plus 3, rounded: x from -3 to 3 gives columns 0 to 6, and a
        // block at x = -1.02 gives 1.98, so column 2. Balls kept in the groups are skipped, and so
        // are blocks already marked isDestory that a group still lists. The result is a separate
        // list, so a caller can destroy the blocks while walking it.
        std::vector<volley::BlockBase*> out;
        for (volley::BlockGroup* g : board().blockGroups)
            for (volley::BlockBase* b : g->blockBases)
                if (!b->isBall && !b->isDestory && std::lround(b->transform().position().x + 3) == column)
                    out.push_back(b);
        return out;
    }
    // Gives -1 when no column from 0 to 6 holds a block, so the result must be checked before it
    // is used as an index.
    int firstColumnWithABlock() {
        for (int c = 0; c < 7; ++c)
            if (!blocksIn(c).empty()) return c;
        return -1;
    }
};

TEST_F(Rocket, ChargesOneStepPerFinishedTurnAndIsReadyOnTheTwentyFifth) {
    loadPlay();
    ASSERT_NE(hud()._ButtonRocket, nullptr);
    // A real turn counts through the board and the HUD.
    fire(0);
    ASSERT_TRUE(untilNextReady(60));
    EXPECT_FLOAT_EQ(rocket().reloadCount, 1);
    // The fired turn was the first, so these 23 direct calls bring the count to 24, one short of
    // ready.
    for (int turn = 2; turn <= 24; ++turn) hud().NextTurnReady();
    step(0.2f);
    EXPECT_FLOAT_EQ(rocket().rocketFiilAmount->fillAmount(), 24.0f / 25.0f);
    EXPECT_FALSE(rocket().isRocketReady);
    EXPECT_FALSE(marker()->activeSelf());
    EXPECT_FALSE(played(soundsPlayed(), volley::SoundList::sound_rocket_sfx_cool));

    hud().NextTurnReady();
    step(0.2f);
    EXPECT_TRUE(rocket().isRocketReady);
    EXPECT_TRUE(marker()->activeSelf());
    EXPECT_FLOAT_EQ(rocket().imageRocket->alpha(), 1);
    EXPECT_FLOAT_EQ(rocket().rocketFiilAmount->fillAmount(), 1);
    EXPECT_TRUE(played(soundsPlayed(), volley::SoundList::sound_rocket_sfx_cool));
    // A ready rocket holds its charge.
    hud().NextTurnReady();
    // This is the 26th finished turn, and the count stays at 25.
    EXPECT_FLOAT_EQ(rocket().reloadCount, 25);
}

TEST_F(Rocket, AResumedGameTakesItsChargeFromTheTurn) {
    struct Case {
        int turn;
        float count;
        bool ready;
    };
    // 24 and 25 sit on either side of the ready mark, and 30 shows that the charge is capped at 25
    // rather than following the turn. The fill follows the capped count: turn 10 gives 10 / 25 =
    // 0.4, turn 30 gives 1.
    const Case cases[] = {{10, 10, false}, {24, 24, false}, {25, 25, true}, {30, 25, true}};
    volley::registerGame(engine());
    for (const Case& c : cases) {
        // The flag and the saved values must be in place before the scene loads, which is why this
        // test loads "3_Play" itself instead of calling loadPlay().
        volley::PlayManager::Instance()->isSaveGameStart = true;
        volley::GameData::Save_Turn(c.turn);
        volley::GameData::Save_Score(100);
        ASSERT_TRUE(engine().scenes().loadScene("3_Play"));
        ASSERT_TRUE(untilReady(5));
        EXPECT_EQ(game().turnCount, c.turn);
        EXPECT_FLOAT_EQ(rocket().reloadCount, c.count) << c.turn;
        EXPECT_EQ(rocket().isRocketReady, c.ready) << c.turn;
        EXPECT_FLOAT_EQ(rocket().rocketFiilAmount->fillAmount(), c.count / 25) << c.turn;
    }
}

TEST_F(Rocket, TheButtonWaitsForAReadyRocketAndFreeInput) {
    loadPlay();
    // Not ready yet.
    ASSERT_TRUE(tap("Click_Rocket"));
    EXPECT_FALSE(rocket().rocketArea->activeSelf());
    // Ready, but a volley is flying.
    makeReady();
    fire(0);
    ASSERT_TRUE(game().IsLock());
    // The handler is called directly, so the refusal is checked in the handler itself and does not
    // depend on whether a tap would reach the button.
    rocket().Click_Rocket();
    EXPECT_FALSE(rocket().rocketArea->activeSelf());
    EXPECT_TRUE(rocket().isRocketReady);
}

TEST_F(Rocket, ChoosingHidesTheLauncherAndCancelGivesTheRocketBack) {
    loadPlay();
    makeReady();
    ASSERT_TRUE(tap("Click_Rocket"));
    EXPECT_TRUE(played(soundsPlayed(), volley::SoundList::sound_rocket_sfx_ready));
    EXPECT_FALSE(rocket().isRocketReady);
    EXPECT_TRUE(rocket().rocketArea->activeSelf());
    EXPECT_TRUE(rocket().buttonClose->activeSelf());
    EXPECT_FALSE(rocket().object().activeSelf());
    EXPECT_FALSE(player().object().activeSelf());
    EXPECT_FALSE(hud().textBallCount->object().activeSelf());
    // The overlay takes stray taps above the board: the launcher does not aim through it.
    const int flying = static_cast<int>(player().activeBall.size());
    down({540, 60});
    frames(1);
    up({540, 60});
    frames(2);
    EXPECT_EQ(static_cast<int>(player().activeBall.size()), flying);

    ASSERT_TRUE(tap("buttonClose"));
    EXPECT_TRUE(rocket().isRocketReady);
    // Choosing alone spends nothing: the charge is still full after the cancel, and only a launch
    // sets it to 0.
    EXPECT_FLOAT_EQ(rocket().reloadCount, 25);
    EXPECT_FALSE(rocket().rocketArea->activeSelf());
    EXPECT_FALSE(rocket().buttonClose->activeSelf());
    EXPECT_TRUE(rocket().object().activeSelf());
    EXPECT_TRUE(player().object().activeSelf());
    EXPECT_TRUE(hud().textBallCount->object().activeSelf());
}

TEST_F(Rocket, ALaunchBreaksItsColumnWithoutPointsComboOrAllClear) {
    loadPlay();
    auto* pm = volley::PlayManager::Instance();
    const int column = firstColumnWithABlock();
    ASSERT_GE(column, 0);
    // Leave only this column's blocks, so the rocket empties the board.
    for (int c = 0; c < 7; ++c)
        if (c != column)
            for (volley::BlockBase* b : blocksIn(c)) b->Destory();
    const int inColumn = static_cast<int>(blocksIn(column).size());
    // Read after the other columns were cleared, so whatever those Destory() calls added is
    // already in the baseline and only the rocket's own blocks are counted later.
    const int brokenBefore = pm->countBreakeBrick;
    makeReady();
    ASSERT_TRUE(tap("Click_Rocket"));
    ASSERT_TRUE(tap("Click_Rocket_Area_" + std::to_string(column)));
    EXPECT_TRUE(played(soundsPlayed(), volley::SoundList::sound_rocket_sfx_launch));
    engine::SceneObject* flying = rocket().lastRocket();
    ASSERT_NE(flying, nullptr);
    const engine::Vec3 shot = rocket().rokectShotPos[static_cast<size_t>(column)]->position();
    EXPECT_NEAR(flying->transform().position().x, shot.x, 1e-4);
    // The rocket starts at shot.y - 3 and has already moved for a frame, so the bound leaves half
    // a unit for that movement.
    EXPECT_LT(flying->transform().position().y, shot.y - 2.5f);  // left 3 below, a frame ago
    EXPECT_FALSE(rocket().isRocketReady);
    EXPECT_FLOAT_EQ(rocket().reloadCount, 0);
    EXPECT_FALSE(marker()->activeSelf());
    EXPECT_FLOAT_EQ(rocket().imageRocket->alpha(), 0.5f);
    EXPECT_FALSE(rocket().rocketArea->activeSelf());
    EXPECT_TRUE(player().object().activeSelf());

    step(1.5f);
    EXPECT_TRUE(blocksIn(column).empty());
    // Blocks broken by the rocket still count as broken bricks, although they bring no score and
    // no combo, and the emptied board is no all-clear.
    EXPECT_EQ(pm->countBreakeBrick, brokenBefore + inColumn);
    EXPECT_EQ(game().turnScore, 0);
    EXPECT_EQ(game().comboCount, 0);
    EXPECT_EQ(pm->countAllClear, 0);
    EXPECT_FALSE(hud()._ComboEffectText->isAllClear);
    // The turn is not used up.
    EXPECT_FALSE(game().IsLock());
    // About 3.1 seconds after the launch the rocket's object is switched off again, and the
    // launcher can fire as usual.
    step(1.6f);
    EXPECT_FALSE(flying->activeSelf());
    fire(0);
    EXPECT_FALSE(player().activeBall.empty());
}

TEST_F(Rocket, OneRocketAtATime) {
    loadPlay();
    auto* pools = volley::CtrPool::instance();
    // This takes the only rocket the pool will give out, which the null result of the second spawn
    // confirms.
    engine::SceneObject* first = volley::PoolManager::Spawn(pools->pRoket, {0, -6, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(volley::PoolManager::Spawn(pools->pRoket, {0, -6, 0}), nullptr);
    // The launch still happens without a rocket.
    makeReady();
    rocket().Click_Rocket();
    // With no rocket to show, lastRocket() is null, yet the charge is spent, the column choice
    // closes and the launcher returns.
    rocket().Click_Rocket_Area(3);
    EXPECT_EQ(rocket().lastRocket(), nullptr);
    EXPECT_FALSE(rocket().rocketArea->activeSelf());
    EXPECT_FLOAT_EQ(rocket().reloadCount, 0);
    EXPECT_TRUE(player().object().activeSelf());
}

}  // namespace testing_support

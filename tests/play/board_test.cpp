// The board: row density, the first row, block sprite levels, rows reaching the
// bottom, the all-clear and the continue, through the real play scene.
#include <set>

#include "PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "assets/art/PlayArt.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Text.h"
#include "play/BlockBase.h"
#include "pool/CtrPool.h"
#include "pool/Pool.h"
#include "pool/PoolManager.h"

namespace testing_support {

using volley::BlockBase;
using volley::BlockGroup;

namespace {

// Each row of counts adds up to 100, one for each draw. Neighbouring turns such as 10 and 11, or
// 100 and 101, pin the places where the shares change, so moving a boundary by one turn fails
// here.
struct BandShare {
    int turn;
    int counts[7];  // how many of the 100 draws give 0..6 items
};

// Every draw r in 0..99 of a band, counted: the shares are exact.
const BandShare kBands[] = {
    {1, {0, 0, 21, 30, 49, 0, 0}},    {10, {0, 0, 21, 30, 49, 0, 0}},   {11, {0, 0, 6, 30, 40, 24, 0}},
    {21, {0, 0, 0, 26, 35, 25, 14}},  {35, {0, 0, 0, 11, 30, 35, 24}},  {50, {0, 0, 0, 6, 30, 40, 24}},
    {51, {0, 0, 0, 0, 31, 40, 29}},   {70, {0, 0, 0, 0, 26, 40, 34}},   {71, {0, 0, 0, 0, 21, 40, 39}},
    {100, {0, 0, 0, 0, 16, 40, 44}},  {101, {0, 0, 0, 0, 0, 41, 59}},   {200, {0, 0, 0, 0, 0, 41, 59}},
    {201, {0, 0, 0, 0, 0, 31, 69}},   {301, {0, 0, 0, 0, 0, 0, 100}},   {5000, {0, 0, 0, 0, 0, 0, 100}},
};

}  // namespace

TEST(BlockCount, EveryBandGivesItsSharesOverAllDraws) {
    for (const BandShare& b : kBands) {
        int counts[7] = {};
        // Passing every draw in by hand keeps randomness out: the counts must match exactly, with
        // no tolerance.
        for (int r = 0; r < 100; ++r) {
            int per[4] = {};
            int n = volley::blockCountFor(b.turn, r, per);
            // These two must stop the test rather than just report, because n indexes the seven
            // counters on the next step.
            ASSERT_GE(n, 0);
            ASSERT_LE(n, 6);
            ++counts[n];
        }
        for (int n = 0; n < 7; ++n) EXPECT_EQ(counts[n], b.counts[n]) << "turn " << b.turn << " count " << n;
    }
}

TEST(BlockSprites, LevelFollowsTheTurnAndFallsWithHealth) {
    struct Case {
        int turn;
        int level;
    };
    // The cast drops the fraction. The level is not simply turn / 5: that would give 4 at turn 24
    // and 20 at turn 100, where 5 and 21 are expected.
    for (Case c : {Case{1, 0}, Case{4, 0}, Case{5, 1}, Case{10, 2}, Case{24, 5}, Case{48, 10}, Case{100, 21}})
        EXPECT_EQ(static_cast<int>(volley::blockSpriteLevel(c.turn)), c.level) << "turn " << c.turn;
    // A turn-100 block at half health shows level 10; near the end it shows 0.
    EXPECT_EQ(volley::blockSpriteIndexFor(50, 100, volley::blockSpriteLevel(100)), 10);
    // One hundredth of level 21 is 0.21, which falls to sprite 0; the half-health case above is
    // 10.5, which falls to 10.
    EXPECT_EQ(volley::blockSpriteIndexFor(1, 100, volley::blockSpriteLevel(100)), 0);
    // A block whose health is below its level counts down one sprite per point.
    EXPECT_EQ(volley::blockSpriteIndexFor(3, 4, 6.0f), 2);
    // Scaling 3 of 4 by level 6 would give 4, but the case above wants 2, one less than the
    // health. The same count at health 0 would be -1, so the index has to stop at 0.
    EXPECT_EQ(volley::blockSpriteIndexFor(0, 4, 6.0f), 0);
}

class Board : public PlayWorld {
protected:
    // Rows are kept oldest first, so the back is the last one spawned. The board must hold a row,
    // and after another spawn this gives a different one.
    BlockGroup& newest() { return *board().blockGroups.back(); }
    // Turn advances with no volley: the rows move as they do at the end of a turn.
    void advance(int turns) {
        // Half a second passes after each turn so that the rows settle before the next one moves
        // them.
        for (int i = 0; i < turns; ++i) {
            game().NextTurn();
            step(0.5f);
        }
    }
    // Leaves out the pickups, which are not Blocks. The result is a separate list, so callers can
    // destroy blocks while looping over it even though that shrinks row.blockBases.
    std::vector<volley::Block*> blocksOf(BlockGroup& row) {
        std::vector<volley::Block*> out;
        for (BlockBase* b : row.blockBases)
            if (auto* blk = dynamic_cast<volley::Block*>(b)) out.push_back(blk);
        return out;
    }
    // Each hit takes one point, so a block of health 3 needs three. There is no limit on the hits:
    // pass only an item that damage can destroy. The empty collision will do because only the
    // damage matters here.
    void breakBlock(BlockBase& b) {
        engine::Collision2D hit;
        while (!b.isDestory) b.InDamage(hit);
    }
    int logCount(const std::string& line) {
        int n = 0;
        for (const auto& l : log.lines())
            if (l.text == line) ++n;
        // Counts lines that match in full, not those that merely contain the text.
        return n;
    }
};

TEST_F(Board, PoolsAreReadyBeforeTheFirstRow) {
    // Not waiting for the scene to be ready catches the pools before a row has been spawned, which
    // the empty blockGroups below confirms.
    loadPlay(false);
    const auto& prefabs = *volley::CtrPool::instance();
    struct Want {
        const engine::Prefab* templ;
        int preLoad;
    };
    for (Want w : {Want{prefabs.pBlockGroups, 10}, Want{prefabs.pComboEffect, 10}, Want{prefabs.pBlockDefault, 20},
                   Want{prefabs.pBlockAddBall, 8}, Want{prefabs.pFxBlockBoom, 5}, Want{prefabs.pFxBallGet, 3}}) {
        volley::Pool* pool = volley::PoolManager::find(w.templ);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->totalCount(), w.preLoad) << w.templ->name;
    }
    EXPECT_TRUE(board().blockGroups.empty());
    volley::Pool* blocks = volley::PoolManager::find(prefabs.pBlockDefault);
    // Names are numbered from 001 and the idle list is in that order, so a preload of 20 runs from
    // Block001 at the front to Block020 at the back.
    EXPECT_EQ(blocks->inactive.front()->name(), "Block001");
    EXPECT_EQ(blocks->inactive.back()->name(), "Block020");
}

TEST_F(Board, AFreshGameOpensWithOneRowOfOnesAndOnePickup) {
    loadPlay();
    EXPECT_EQ(game().turnCount, 1);
    EXPECT_EQ(volley::PlayManager::Instance()->score, 0);
    ASSERT_EQ(board().blockGroups.size(), 1u);
    BlockGroup& row = newest();
    EXPECT_EQ(row.id, 0);
    EXPECT_NEAR(row.transform().position().y, board().transfomY[0]->position().y, 1e-4f);
    // Two to four items is the whole range kBands allows for turn 1, and the pickup is one of
    // them.
    ASSERT_GE(row.blockBases.size(), 2u);
    ASSERT_LE(row.blockBases.size(), 4u);
    int pickups = 0;
    // Items in the same slot have the same x and collapse into one entry, so a set smaller than
    // the row means an overlap.
    std::set<float> xs;
    for (BlockBase* b : row.blockBases) {
        xs.insert(b->transform().position().x);
        if (b->isBall) {
            ++pickups;
            continue;
        }
        EXPECT_EQ(b->blockHealth, 1);
        EXPECT_EQ(b->textHealht->text(), "1");
    }
    EXPECT_EQ(pickups, 1);
    EXPECT_EQ(xs.size(), row.blockBases.size()) << "items share a slot";
    EXPECT_EQ(hud().textBallCount->text(), "x1");
}

TEST_F(Board, AResumedGameStartsFromItsSavedTurnAndScore) {
    // The saved values and the flag have to be in place before the scene loads, since loading is
    // what reads them. The flag is used up by that load, so a later game does not resume by
    // accident.
    volley::GameData::Save_Turn(14);
    volley::GameData::Save_Score(2300);
    volley::PlayManager::Instance()->isSaveGameStart = true;
    loadPlay();
    EXPECT_FALSE(volley::PlayManager::Instance()->isSaveGameStart);
    EXPECT_EQ(game().turnCount, 14);
    EXPECT_EQ(volley::PlayManager::Instance()->score, 2300);
    EXPECT_EQ(hud().textTurn->text(), "14");
    EXPECT_EQ(hud().textScore->text(), "2,300");
    EXPECT_EQ(player().ballMaxCount, 14);
    EXPECT_EQ(hud().textBallCount->text(), "x14");
    for (volley::Block* b : blocksOf(newest())) EXPECT_EQ(b->blockHealth, 14);
}

TEST_F(Board, NewBlocksTakeTheSpriteOfTheirTurnAndBigNumbersAreGrouped) {
    loadPlay();
    // The turn is set before the spawn because it decides the sprite level, while the second
    // argument is the health. Turn 100 gives level 21, and at full health the block shows sprite
    // 21 however large its number is.
    game().turnCount = 100;
    board().SpwanBlock(0, 3000);
    auto blocks = blocksOf(newest());
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks[0]->spriteIndex(), 21);
    EXPECT_EQ(blocks[0]->textHealht->text(), "3,000");
    // It drops in from 0.3 above its slot while it fades in.
    EXPECT_NEAR(blocks[0]->transform().localPosition().y, 0.3f, 1e-4f);
    EXPECT_NEAR(blocks[0]->mySprite->color().a, 0, 1e-4f);
    step(0.25f);
    EXPECT_NEAR(blocks[0]->transform().localPosition().y, 0, 1e-4f);
    EXPECT_NEAR(blocks[0]->mySprite->color().a, 1, 1e-4f);
    engine::Collision2D hit;
    blocks[0]->InDamage(hit);
    EXPECT_EQ(blocks[0]->textHealht->text(), "2,999");
}

// Each palette's sprite and number ink for a block's level; the classic numbers stay white.
TEST_F(Board, TheChosenPaletteColoursTheBlocksAndTheirNumbers) {
    struct Case {
        int palette;
        const char* sprite;
        engine::Color ink;
    };
    const Case cases[] = {
        {volley::GameData::kPaletteClassic, "play_block_21", engine::Color::white()},
        {volley::GameData::kPaletteSafe, "play_block_safe_4", engine::Color::white()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.palette);
        // The palette is chosen before the scene loads, so each case starts with a board built
        // under it.
        volley::GameData::BlockPalette(c.palette);
        loadPlay();
        game().turnCount = 100;
        board().SpwanBlock(0, 3000);
        auto blocks = blocksOf(newest());
        ASSERT_FALSE(blocks.empty());
        ASSERT_TRUE(blocks[0]->mySprite->sprite());
        EXPECT_EQ(blocks[0]->mySprite->sprite()->name, c.sprite);
        // Alpha is forced to 1 on the number so that a fade in progress cannot affect the
        // comparison; only the ink is checked.
        EXPECT_EQ(blocks[0]->textHealht->color().withAlpha(1), c.ink);
    }
    // The safe palette's light bands take the dark ink, down to the weakest block.
    board().SpwanBlock(0, 1);
    game().turnCount = 1;
    auto weak = blocksOf(newest());
    ASSERT_FALSE(weak.empty());
    weak[0]->SetData(1);
    EXPECT_EQ(weak[0]->mySprite->sprite()->name, "play_block_safe_0");
    EXPECT_EQ(weak[0]->textHealht->color().withAlpha(1), volley::playart::safeBandInk(0));
    EXPECT_NE(volley::playart::safeBandInk(0), engine::Color::white());
    // The choice is kept in GameData, so it is put back to the classic palette once the safe one
    // has been checked.
    volley::GameData::BlockPalette(volley::GameData::kPaletteClassic);
}

TEST_F(Board, AFullBoardEndsTheGameOnceAndStillAddsTheNewRow) {
    loadPlay();
    const size_t positions = board().transfomY.size();
    // One row is already on the board, so with P positions these P - 2 turns make P - 1 rows, the
    // oldest one step short of the last position. The next turn takes it there.
    advance(static_cast<int>(positions) - 2);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_EQ(board().blockGroups.size(), positions - 1);
    int before = volley::PlayManager::Instance()->countBreakeBrick;
    // Counted before the turn, while the row still exists. Its pickup is left out because only
    // blocks add to countBreakeBrick.
    int oldest = static_cast<int>(blocksOf(*board().blockGroups.front()).size());
    advance(1);
    EXPECT_TRUE(game().isGameOver);
    EXPECT_EQ(game().gameOverCount(), 1);
    EXPECT_EQ(logCount("GameOver"), 1);
    EXPECT_EQ(volley::PlayManager::Instance()->turn, game().turnCount);
    // The oldest row went (its blocks counted as broken) and the new top row is there.
    EXPECT_EQ(volley::PlayManager::Instance()->countBreakeBrick, before + oldest);
    // One row went and one came, so the size is the same as before the last turn.
    EXPECT_EQ(board().blockGroups.size(), positions - 1);
    EXPECT_EQ(newest().id, 0);
    EXPECT_TRUE(game().IsLock());
    // Another second of play shows that the ending is not triggered again and that the lock holds.
    step(1);
    EXPECT_EQ(game().gameOverCount(), 1);
    EXPECT_TRUE(game().IsLock());
}

TEST_F(Board, ARowEndsTheGameAtTheBottomWhileItHoldsItsPickup) {
    struct Case {
        bool keepPickup;
        bool gameOver;
    };
    for (Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.keepPickup ? "pickup left" : "emptied");
        loadPlay();
        BlockGroup& first = newest();
        for (volley::Block* b : blocksOf(first)) b->Destory();
        // With the blocks gone the pickup is the only item left, so it is at the front.
        if (!c.keepPickup) first.blockBases.front()->Destory();
        ASSERT_EQ(first.blockBases.size(), c.keepPickup ? 1u : 0u);
        // P - 1 turns carry the first row to the last position. The row behind it is still one
        // short, so only the first row can decide the outcome.
        advance(static_cast<int>(board().transfomY.size()) - 1);
        EXPECT_EQ(game().isGameOver, c.gameOver);
        EXPECT_EQ(game().IsLock(), c.gameOver);
    }
}

TEST_F(Board, BreakingOrCollectingTheLastItemIsAnAllClear) {
    for (bool lastIsPickup : {false, true}) {
        SCOPED_TRACE(lastIsPickup ? "pickup last" : "block last");
        loadPlay();
        auto* pm = volley::PlayManager::Instance();
        BlockGroup& row = newest();
        auto blocks = blocksOf(row);
        BlockBase* pickup = row.blockBases.front();
        ASSERT_TRUE(pickup->isBall);
        // Clears are compared with this starting value, so a count carried over from the first
        // pass does not matter.
        int clears = pm->countAllClear;
        if (lastIsPickup) {
            for (volley::Block* b : blocks) breakBlock(*b);
            EXPECT_EQ(pm->countAllClear, clears);
            engine::SceneObject* ball = object("probe");
            ball->setTag("Ball");
            auto* col = ball->addComponent<engine::CircleCollider2D>(0.1f);
            pickup->onTriggerEnter2D(*col);
            EXPECT_EQ(player().addBallBlock.size(), 1u);
        } else {
            pickup->Destory();
            EXPECT_EQ(pm->countAllClear, clears);
            for (volley::Block* b : blocks) breakBlock(*b);
        }
        EXPECT_EQ(pm->countAllClear, clears + 1);
        // Only blocks raise the combo; collecting the pickup adds nothing to it, so both orders
        // give the same score.
        const int combo = static_cast<int>(blocks.size());
        step(0.1f);
        // Each break paid its combo level x 10, the clear 100 on top.
        EXPECT_EQ(game().comboCount, combo);
        // With three blocks the breaks pay 10 + 20 + 30 = 60, which is 10 * 3 * 4 / 2, and the
        // clear makes it 160.
        EXPECT_EQ(game().turnScore, 10 * combo * (combo + 1) / 2 + 100);
    }
}

TEST_F(Board, TheComboStopsAtTenAndPaysItsLevel) {
    loadPlay();
    game().turnCount = 400;  // six items a row
    for (int i = 0; i < 3; ++i) board().SpwanBlock(0, 1);
    std::vector<volley::Block*> all;
    for (BlockGroup* row : board().blockGroups)
        for (volley::Block* b : blocksOf(*row)) all.push_back(b);
    // Eleven blocks are broken below, so a twelfth has to remain; otherwise an all-clear would add
    // its 100 to the score.
    ASSERT_GE(all.size(), 12u);
    for (int i = 0; i < 11; ++i) breakBlock(*all[static_cast<size_t>(i)]);
    EXPECT_EQ(game().comboCount, 10);
    step(0.1f);
    // 10+20+...+100, then the eleventh at level 10 again, plus the lucky bonus.
    EXPECT_EQ(game().turnScore, 550 + 100 + 200);
    // The eleventh break is also at level 10 but does not earn the bonus again: 550 + 100 + 200 =
    // 850.
    EXPECT_EQ(volley::PlayManager::Instance()->countLuckyBonus, 1);
}

TEST_F(Board, AContinueRemovesTheFourLowestRowsWithoutASecondGameOver) {
    loadPlay();
    advance(static_cast<int>(board().transfomY.size()) - 1);
    ASSERT_TRUE(game().isGameOver);
    // The second round proves that a continued game can end and be continued again, with one more
    // game over each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const size_t rows = board().blockGroups.size();
        // Rows are oldest first and the oldest is lowest, so indexes 0 to 3 are removed and index
        // 4 becomes the front. Its id must not change: a continue clears rows without moving the
        // others.
        BlockGroup* stays = board().blockGroups[4];
        const int staysAt = stays->id;
        const int bricks = volley::PlayManager::Instance()->countBreakeBrick;
        int removed = 0;
        for (size_t i = 0; i < 4; ++i) removed += static_cast<int>(blocksOf(*board().blockGroups[i]).size());
        // Called only to empty the record, so that the revival sound found below must come from
        // this continue.
        soundsPlayed();
        game().Continue();
        step(0.6f);
        EXPECT_EQ(board().blockGroups.size(), rows - 4);
        EXPECT_EQ(board().blockGroups.front(), stays);
        EXPECT_EQ(stays->id, staysAt);
        EXPECT_EQ(volley::PlayManager::Instance()->countBreakeBrick, bricks + removed);
        EXPECT_FALSE(game().isGameOver);
        EXPECT_FALSE(game().IsLock());
        EXPECT_EQ(game().gameOverCount(), round + 1);
        auto sounds = soundsPlayed();
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound_play_sfx_revival"), sounds.end());
        // The highest remaining row sits at 4: five more turns bring it down.
        advance(4);
        EXPECT_FALSE(game().isGameOver);
        advance(1);
        // The next round continues from this game over, so the test stops here if it did not
        // happen.
        ASSERT_TRUE(game().isGameOver);
        EXPECT_EQ(game().gameOverCount(), round + 2);
    }
}

}  // namespace testing_support

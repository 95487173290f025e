/*
 * Keeps the live rows of the board, fills new ones and moves them down a position each turn.
 * CtrGame calls NextTurn, whose coroutine moves the rows, waits, finishes late moves, spawns the
 * new row and reports back through NextTurnMoveEnd. A row is filled in SetBlockGroup with a random
 * number of items in shuffled slots. When its move ends at the last position it destroys itself,
 * and raises the game over if it still held an item. Rows erase themselves from blockGroups, so
 * loops that can end a row work on a copy or take the front again.
 */
#include "play/CtrBlock.h"

#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TransformTweens.h"
#include "play/BlockBase.h"
#include "play/CtrGame.h"
#include "play_ui/CtrUI.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace volley {

namespace {

// The draw settings for a range of turns, up to and including lastTurn.
struct Band {
    int lastTurn;
    int thresholds[4];  // cumulative percentages, 0 = unused
    int counts[4];
    bool sixAbove;      // above the first threshold the count is 6
};

// Must stay in rising order of lastTurn, as the first band that reaches the turn is used. A band
// without sixAbove needs a threshold of 100, or a high draw would fall through to a count of 0.
constexpr Band kBands[] = {
    {10, {20, 50, 100, 0}, {2, 3, 4, 0}, false},   {20, {5, 35, 75, 100}, {2, 3, 4, 5}, false},
    {30, {25, 60, 85, 100}, {3, 4, 5, 6}, false},  {40, {10, 40, 75, 100}, {3, 4, 5, 6}, false},
    {50, {5, 35, 75, 100}, {3, 4, 5, 6}, false},   {60, {30, 70, 100, 0}, {4, 5, 6, 0}, false},
    {70, {25, 65, 100, 0}, {4, 5, 6, 0}, false},   {90, {20, 60, 100, 0}, {4, 5, 6, 0}, false},
    {100, {15, 55, 100, 0}, {4, 5, 6, 0}, false},  {200, {40, 0, 0, 0}, {5, 0, 0, 0}, true},
    {300, {30, 0, 0, 0}, {5, 0, 0, 0}, true},
};

}  // namespace

// Returns the count of the first threshold that is not below the draw. Turn 15 with r = 40 uses
// the band up to 20: 40 is above 5 and 35 but within 75, so the row gets 4 items. Turn 150 with r
// = 41 is above its only threshold and gets 6, as does any turn past 300. Entries of per without a
// threshold keep the caller's value.
int blockCountFor(int turn, int r, int per[4]) {
    for (const Band& b : kBands) {
        if (turn > b.lastTurn) continue;
        for (int i = 0; i < 4; ++i)
            if (b.thresholds[i] > 0) per[i] = b.thresholds[i];
        for (int i = 0; i < 4; ++i)
            if (b.thresholds[i] > 0 && r <= b.thresholds[i]) return b.counts[i];
        return b.sixAbove ? 6 : 0;
    }
    return 6;
}

// ---------------------------------------------------------------- CtrBlock

void CtrBlock::awake() {
    blockGroups.reserve(16);
    scratch_.reserve(16);
}

void CtrBlock::ShuffleSlot() { firstTransform = Utility::ShuffleList(firstTransform); }

// A position outside transfomY spawns nothing. The row joins the end of blockGroups before it is
// filled, so the list runs from the oldest row to the newest.
void CtrBlock::SpwanBlock(int numY, int health) {
    CtrPool* pools = CtrPool::instance();
    if (!pools || numY < 0 || numY >= static_cast<int>(transfomY.size())) return;
    engine::SceneObject* o = PoolManager::Spawn(pools->pBlockGroups, transfomY[static_cast<size_t>(numY)]->position());
    BlockGroup* row = o ? o->getComponent<BlockGroup>() : nullptr;
    if (!row) return;
    blockGroups.push_back(row);
    row->SetBlockGroup(numY, health);
}

void CtrBlock::NextTurn(float time) {
    playEffect(SoundList::sound_play_sfx_block_down);
    startCo(NextTurnCo(time));
}

engine::Co CtrBlock::NextTurnCo(float time) {
    // A copy is walked because ending a move can destroy its row, which erases it from blockGroups
    // in the middle of the loop. It is taken again after the wait, since rows may have left in the
    // meantime.
    scratch_.assign(blockGroups.begin(), blockGroups.end());
    for (BlockGroup* row : scratch_) row->Move(time);
    co_await engine::wait(time);
    // Moves that fall due in this frame end first, so a row reaching the bottom is
    // gone (and the game over raised) before the new row and the unlock.
    scratch_.assign(blockGroups.begin(), blockGroups.end());
    for (BlockGroup* row : scratch_) row->FinishMove();
    CtrGame* game = CtrGame::instance();
    // CtrGame has already raised turnCount, so the new row's health is the number of the turn
    // about to be played: 7 for turn 7.
    SpwanBlock(0, game ? game->turnCount : 0);
    if (game) game->NextTurnMoveEnd();
}

void CtrBlock::DestroyContinueBlock() {
    playEffect(SoundList::sound_play_sfx_revival);
    // The front row is the oldest and so the lowest. Each Destory erases it from the list, which
    // makes the next row the front; at most four go, fewer if the board runs out.
    for (int i = 0; i < 4 && !blockGroups.empty(); ++i) blockGroups.front()->Destory(true);
}

void CtrBlock::CheckAllClear() {
    // Emptied rows stay listed until they reach the bottom, so the test looks at their items and
    // not at the number of rows.
    for (BlockGroup* row : blockGroups)
        if (!row->blockBases.empty()) return;
    if (CtrUI* ui = CtrUI::instance()) ui->AllClear();
}

int CtrBlock::itemCount() const {
    int n = 0;
    for (BlockGroup* row : blockGroups) n += static_cast<int>(row->blockBases.size());
    return n;
}

// ---------------------------------------------------------------- BlockGroup

void BlockGroup::SetBlockGroup(int num, int health) {
    id = num;
    CtrBlock* board = CtrBlock::instance();
    CtrPool* pools = CtrPool::instance();
    if (!board || !pools) return;
    board->ShuffleSlot();
    int n = GetBlockCount();
    const int slots = static_cast<int>(board->firstTransform.size());
    // Taking the first n slots of the shuffled list puts the items in distinct random places.
    // Index 0 is the pickup and the others are blocks, so a count of 4 gives one pickup and three
    // blocks. A count above the number of slots is cut to it.
    for (int i = 0; i < slots && i < n; ++i) {
        const engine::Prefab* templ = i == 0 ? pools->pBlockAddBall : pools->pBlockDefault;
        engine::SceneObject* o = PoolManager::Spawn(templ, {});
        blockBase = o ? o->getComponent<BlockBase>() : nullptr;
        if (!blockBase) continue;
        blockBase->Reset();
        o->setParent(&object(), true);
        blockBases.push_back(blockBase);
        o->transform().setPosition(board->firstTransform[static_cast<size_t>(i)]->position());
        // The parent, position and row must all be set before SetData: a Block reads its local x
        // there and starts its drop only when it has a row.
        blockBase->blockGroup = this;
        blockBase->SetData(health);
    }
}

int BlockGroup::GetBlockCount() {
    int r = engine::Random::range(0, 100);
    CtrGame* game = CtrGame::instance();
    int per[4] = {per1, per2, per3, per4};
    int n = blockCountFor(game ? game->turnCount : 1, r, per);
    per1 = per[0];
    per2 = per[1];
    per3 = per[2];
    per4 = per[3];
    return n;
}

// The id may pass the last index, but the target is held at the last position. With 9 positions, a
// row spawned at 0 arrives at index 8 on its eighth move, and the end of that move destroys it.
void BlockGroup::Move(float time) {
    CtrBlock* board = CtrBlock::instance();
    if (!board || board->transfomY.empty()) return;
    id += 1;
    const int last = static_cast<int>(board->transfomY.size()) - 1;
    engine::Vec3 to = board->transfomY[static_cast<size_t>(id < last ? id : last)]->position();
    engine::killTweens(&transform());
    move_ = engine::doMove(transform(), to, time).setEase(engine::Ease::InOutSine).onComplete([this, last] {
        if (id >= last) Destory(false);
    });
}

void BlockGroup::FinishMove() {
    // Passing true completes the tween instead of dropping it, so the end callback runs and may
    // destroy this row during the call.
    if (move_.isActive()) move_.kill(true);
}

void BlockGroup::Destory(bool isContinue) {
    const size_t k = blockBases.size();
    // Each item removes itself from blockBases as it is destroyed, so the loop takes the front
    // again each time; an index or iterator would skip items or go stale.
    for (size_t i = 0; i < k && !blockBases.empty(); ++i) {
        BlockBase* first = blockBases.front();
        size_t before = blockBases.size();
        first->Destory();
        // An item already destroyed would not leave by itself.
        if (blockBases.size() == before) blockBases.erase(blockBases.begin());
    }
    // Uses the count taken before the loop, as the list is empty by now. A row that arrived with
    // nothing left goes quietly, and so does one removed by a continue.
    if (k > 0 && !isContinue)
        if (CtrGame* game = CtrGame::instance()) game->GameOver();
    blockBases.clear();
    if (CtrBlock* board = CtrBlock::instance()) {
        auto& rows = board->blockGroups;
        for (auto it = rows.begin(); it != rows.end(); ++it)
            if (*it == this) {
                rows.erase(it);
                break;
            }
    }
    engine::killTweens(&transform());
    PoolManager::Despawn(&object());
}

}  // namespace volley

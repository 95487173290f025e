#pragma once
// The board: the row positions, the slots of a row, the live rows and the block
// sprites. Rows appear at the top, move down one position a turn and leave at the
// bottom (ending the game when they still hold anything) or through a continue.
#include <vector>

#include "platform/core/Co.h"
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/core/SceneInstance.h"

namespace engine {
class Transform;
}

namespace volley {

class BlockBase;
class BlockGroup;

class CtrBlock : public engine::Component, public engine::SceneInstance<CtrBlock> {
public:
    std::vector<engine::Transform*> transfomY;
    std::vector<engine::Transform*> firstTransform;
    std::vector<engine::SpriteRef> blockSprites;
    // The numbers' colour per sprite, where the palette gives each its own (else kept).
    std::vector<engine::Color> blockInks;
    std::vector<BlockGroup*> blockGroups;

    void awake() override;

    void SpwanBlock(int numY = 0, int health = 0);
    void NextTurn(float time = 0.2f);
    void DestroyContinueBlock();
    void CheckAllClear();
    void ShuffleSlot();

    // Items still on the board (blocks and waiting pickups).
    int itemCount() const;

private:
    engine::Co NextTurnCo(float time);
    std::vector<BlockGroup*> scratch_;
};

// One row of the board.
class BlockGroup : public engine::Component {
public:
    std::vector<BlockBase*> blockBases;
    int id = 0;

    void awake() override { blockBases.reserve(8); }

    void SetBlockGroup(int num = 0, int health = 0);
    int GetBlockCount();
    void Move(float time);
    void Destory(bool isContinue = false);

    // Ends a move still under way, as if its time were up.
    void FinishMove();
    bool isMoving() const { return move_.isActive(); }

    // The density band used for the last count (per5 is never used).
    int per1 = 0, per2 = 0, per3 = 0, per4 = 0, per5 = 0;

private:
    BlockBase* blockBase = nullptr;
    engine::Tween move_;
};

// How many items a new row gets for a turn and a draw r in 0..99; also reports the
// band's thresholds.
int blockCountFor(int turn, int r, int per[4]);

}  // namespace volley

/*
 * Runs a game from opening to game over and decides when the player may aim. After the opening,
 * each turn passes from NextTurn, which locks input and raises the turn, through a short wait to
 * CtrBlock::NextTurn, and returns in NextTurnMoveEnd, which clears the turn's values and unlocks.
 * A row reaching the bottom calls GameOver before that return, and the input then stays locked.
 * Room for effects, balls and contacts is reserved just before each unlock, when the new row is
 * already on the board.
 */
#include "play/CtrGame.h"

#include <algorithm>
#include <string>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/SoundList.h"
#include "app/SoundManager.h"
#include "app/Utility.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play/ReplayRecorder.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/ComboEffectText.h"
#include "play_ui/CtrUI.h"
#include "play_ui/TiltCamera.h"
#include "pool/CtrPool.h"
#include "pool/PoolManager.h"

namespace volley {

// Any one reason is enough, so clearing isLock does not allow aiming while balls are still active
// or the game is over.
bool CtrGame::IsLock() const {
    if (!isStart) return true;
    if (Player* p = Player::instance(); p && !p->activeBall.empty()) return true;
    if (isGameOver) return true;
    return isLock;
}

void CtrGame::awake() {
    isLock = true;
    PlayManager* pm = PlayManager::Instance();
    if (!pm) return;
    pm->countPlay = 0;
    pm->countBreakeBrick = 0;
    pm->countAllClear = 0;
    pm->countLuckyBonus = 0;
    pm->countHighestCombo = 0;
    const bool resumed = pm->isSaveGameStart;
    if (resumed) {
        // The flag is used up here, so that the next game starts afresh unless it is set again.
        pm->isSaveGameStart = false;
        // A damaged save resumes at turn 1 rather than before the first.
        turnCount = std::max(1, GameData::Save_Turn());
        pm->score = GameData::Save_Score();
        if (CtrUI* ui = CtrUI::instance()) {
            if (ui->textTurn) ui->textTurn->setText(std::to_string(turnCount));
            if (ui->textScore) ui->textScore->setText(Utility::ChangeThousandsSeparator(GameData::Save_Score()));
        }
        if (Player* p = Player::instance()) {
            // Balls are not read from the save: a resumed game gets as many as its turn number, 12
            // at turn 12.
            p->ballCount = turnCount;
            p->ballMaxCount = turnCount;
        }
        if (ButtonRocket* rocket = _ButtonRocket) {
            // The rocket's charge is likewise rebuilt from the turn. With a maximum of 10, turn 12
            // gives a full 10 and calls Reload, while turn 6 gives a charge of 6 and only updates
            // the fill.
            if (rocket->reloadMaxCount <= static_cast<float>(turnCount)) {
                rocket->reloadCount = rocket->reloadMaxCount;
                rocket->Reload();
            } else {
                rocket->reloadCount = static_cast<float>(turnCount);
                rocket->SetFillAmount();
            }
        }
    } else {
        pm->score = 0;
    }
    // Comes last so that the recorder receives the restored turn and score, or turnCount and 0 for
    // a new game.
    if (ReplayRecorder* r = ReplayRecorder::of()) r->BeginGame(resumed, turnCount, pm->score);
}

void CtrGame::start() {
    PrepareVolley();
    // The play music is the track the pause popup's selector stores.
    if (SoundManager* sm = SoundManager::Instance()) sm->PlayBGM(SoundList::PlayMusic(GameData::BgmCount()));
    startCo(OpeningCo());
}

void CtrGame::PrepareVolley() {
    // Held while the others reserve theirs: frames of one size made one batch after
    // another would reuse the first batch's.
    Player* player = Player::instance();
    const std::vector<engine::Co> volley = player ? player->MakeVolleySequences() : std::vector<engine::Co>{};
    if (SoundManager* sm = SoundManager::Instance()) sm->PrepareEffects();
    if (tiltCamera) tiltCamera->PrepareShakes();
    if (CtrUI* ui = CtrUI::instance(); ui && ui->_ComboEffectText) ui->_ComboEffectText->PrepareShows();
    if (PlayManager* pm = PlayManager::Instance()) pm->PrepareCameraSound();
}

// Counts what the rows hold now, so it must run after the new row is spawned. Each block can burst
// and show a combo once and each pickup can be taken once, which makes the item counts the upper
// limit for their effects.
void CtrGame::MakeRoomForVolley() {
    int blocks = 0, pickups = 0;
    if (CtrBlock* board = CtrBlock::instance())
        for (BlockGroup* row : board->blockGroups)
            for (BlockBase* b : row->blockBases) ++(b->isBall ? pickups : blocks);
    if (CtrPool* pools = CtrPool::instance()) {
        PoolManager::Reserve(pools->pFxBlockBoom, blocks);
        PoolManager::Reserve(pools->pComboEffect, blocks);
        PoolManager::Reserve(pools->pFxBallGet, pickups);
    }
    // Taken pickups wait under the game until the gathering.
    object().reserveChildren(object().childCount() + static_cast<size_t>(pickups));
    Player* p = Player::instance();
    if (!p) return;
    PoolManager::Reserve(p->selectBall, p->ballMaxCount);
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::current()) {
        world->makeContactRoomFor(p->ballMaxCount);
        world->makeCircleBodyRoomFor(p->ballMaxCount);
    }
}

engine::Co CtrGame::OpeningCo() {
    if (PlayManager* pm = PlayManager::Instance(); pm && pm->commonUI && pm->commonUI->_CoinGem)
        pm->commonUI->_CoinGem->Hide();
    if (Player* p = Player::instance()) p->SetData();
    co_await engine::wait(0.01f);
    if (ReplayRecorder* r = ReplayRecorder::of()) r->FirstRow();
    if (CtrBlock* b = CtrBlock::instance()) b->SpwanBlock(0, turnCount);
    // Longer than the 0.2 s in which new blocks drop and fade in, so the row is at rest before
    // aiming opens.
    co_await engine::wait(0.5f);
    isStart = true;
    MakeRoomForVolley();
    isLock = false;
}

// The recorder is told the turn that just ended, so it is called before the count goes up. The
// lock set here holds until NextTurnMoveEnd.
void CtrGame::NextTurn() {
    if (ReplayRecorder* r = ReplayRecorder::of()) r->TurnEnd(turnCount);
    isLock = true;
    // Saturates at the largest int, because wrapping would give a negative turn and with it
    // negative block health.
    turnCount = SaturatingAdd(turnCount, 1);
    if (CtrUI* ui = CtrUI::instance()) ui->SetTurn(turnCount);
    startCo(NextTurnCo());
}

engine::Co CtrGame::NextTurnCo() {
    // The turn's points are added here, before NextTurnMoveEnd sets turnScore to 0.
    if (CtrUI* ui = CtrUI::instance()) ui->AddScore(turnScore);
    co_await engine::wait(0.2f);
    if (CtrBlock* b = CtrBlock::instance()) b->NextTurn(0.2f);
}

void CtrGame::NextTurnMoveEnd() {
    // The board calls this even when a row has just ended the game. Returning here leaves isLock
    // set and the turn's values untouched.
    if (isGameOver) return;
    CtrUI* ui = CtrUI::instance();
    if (ComboEffectText* fx = ui ? ui->_ComboEffectText : nullptr) {
        // Moves the effect's flag into this class and clears it, so one all clear counts for one
        // turn. A turn without one sets allClearCount back to 0, which ends a run of consecutive
        // clears.
        if (fx->isAllClear) {
            isAllClear = true;
            fx->isAllClear = false;
        } else {
            fx->allClearCount = 0;
            isAllClear = false;
        }
    }
    if (ui) ui->NextTurnReady();
    turnScore = 0;
    comboCount = 0;
    MakeRoomForVolley();
    isLock = false;
    if (Player* p = Player::instance(); p && p->guideLine) p->guideLine->GuidelineOn();
}

void CtrGame::GameOver() {
    isGameOver = true;
    ++gameOvers_;
    engine::Log::info("GameOver");
    if (PlayManager* pm = PlayManager::Instance()) pm->turn = turnCount;
    // Paused and not stopped, so that Continue can resume the music where it was.
    if (SoundManager* sm = SoundManager::Instance()) sm->PauseBGM();
    if (CtrUI* ui = CtrUI::instance()) ui->OpenContinuePopup();
}

void CtrGame::Continue() {
    if (ReplayRecorder* r = ReplayRecorder::of()) r->Continue();
    if (SoundManager* sm = SoundManager::Instance()) sm->ResumeBGM();
    if (CtrUI* ui = CtrUI::instance()) ui->CloseContinuePopup();
    startCo(ContinueCo());
}

engine::Co CtrGame::ContinueCo() {
    // The lowest rows go first, and the player continues only 0.1 s later, on a board that already
    // has room.
    if (CtrBlock* b = CtrBlock::instance()) b->DestroyContinueBlock();
    co_await engine::wait(0.1f);
    if (Player* p = Player::instance()) p->ContinuePlayer();
}

// The first num entries of soundEnds_ belong to the sounds still playing, so a new one takes the
// entry at num - 1 after the increment. Without a clip the entry is still held, for 0.05 s.
void CtrGame::ShotSound() {
    // A request beyond three playing hits is dropped, not queued.
    if (num >= kMaxHitSounds) return;
    ++num;
    if (audio && clip) {
        audio->setVolume(Data::VolumeEffect());
        audio->playOneShot(clip);
    }
    // Sounds play at their own pace whatever the time scale: count them on real time.
    soundEnds_[num - 1] = engine::Time::unscaledTimeAsDouble() + (clip ? clip->length() : 0.05f);
}

void CtrGame::update() {
    const double now = engine::Time::unscaledTimeAsDouble();
    // An ended sound is overwritten by the last entry, which keeps the used entries together. With
    // ends of 1.0, 3.0 and 2.0 at time 1.5, the first is replaced by 2.0 and num drops to 2. Going
    // downwards matters: the entry moved in has already been checked.
    for (int i = num - 1; i >= 0; --i) {
        if (soundEnds_[i] > now) continue;
        soundEnds_[i] = soundEnds_[num - 1];
        --num;
    }
}

}  // namespace volley

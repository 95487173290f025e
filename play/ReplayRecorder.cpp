/*
 * Stores the player's inputs against a count of physics steps and, in a playback, feeds a stored
 * list of them back into the same play objects. The hooks fill game_ from BeginGame to the end, in
 * a playback as well. Play has to come before the scene's BeginGame and FirstRow, which put back
 * the timing phase and the random source. After that onInput and onFixedStep both go through
 * giveDue, which hands inputs to give, while TurnEnd compares check values and finish settles the
 * outcome.
 */
#include "play/ReplayRecorder.h"

#include <cstring>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "play/BlockBase.h"
#include "play/CtrBlock.h"
#include "play/CtrGame.h"
#include "play/GuideLine.h"
#include "play/Player.h"
#include "play_ui/ButtonRocket.h"
#include "play_ui/CtrUI.h"

namespace volley {

namespace {

// How long playback waits for the game to take an input whose step has come (the
// game was not ready: it went another way) before it gives up: 12 s of play.
constexpr int64_t kPatienceSteps = 600;

// FNV-1a in 64 bits, eight bytes per value from the lowest up. An int of -1 goes in as
// 0x00000000ffffffff, and a float by its bits, so positions must agree exactly.
struct Fnv {
    uint64_t h = 14695981039346656037ull;
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    void add(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(uint64_t{bits});
    }
    void add(int v) { add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
    void add(bool v) { add(uint64_t{v}); }
};

const char* kindName(Replay::Kind kind) {
    switch (kind) {
    case Replay::Kind::Shot: return "shot";
    case Replay::Kind::Recall: return "recall";
    case Replay::Kind::Rocket: return "rocket";
    case Replay::Kind::Continue: return "continue";
    case Replay::Kind::FastForward: return "fast-forward";
    case Replay::Kind::Check: return "check";
    case Replay::Kind::End: return "end";
    }
    return "input";
}

}  // namespace

// The order of the adds is part of the result: moving, adding or dropping a field makes the checks
// in stored replays fail. An object that is absent adds nothing.
uint32_t BoardCheck() {
    Fnv f;
    if (CtrGame* game = CtrGame::instance()) {
        f.add(game->turnCount);
        f.add(game->turnScore);
        f.add(game->isAllClear);
        if (ButtonRocket* rocket = game->_ButtonRocket) {
            f.add(rocket->reloadCount);
            f.add(rocket->isRocketReady);
        }
    }
    if (PlayManager* pm = PlayManager::Instance()) f.add(pm->score);
    if (Player* p = Player::instance()) {
        f.add(p->ballMaxCount);
        f.add(p->nextPosition.x);
    }
    if (CtrBlock* board = CtrBlock::instance()) {
        for (BlockGroup* row : board->blockGroups) {
            f.add(row->id);
            for (BlockBase* b : row->blockBases) {
                const engine::Vec3 at = b->transform().position();
                f.add(b->isBall);
                f.add(b->blockHealth);
                f.add(b->isDestory);
                f.add(at.x);
                f.add(at.y);
            }
        }
    }
    // Folds the upper half into the lower, so all 64 bits count in the 32 a check holds.
    return static_cast<uint32_t>(f.h ^ (f.h >> 32));
}

ReplayRecorder* ReplayRecorder::of() {
    return engine::Engine::exists() ? engine::Engine::current().subsystem<ReplayRecorder>() : nullptr;
}

void ReplayRecorder::onFixedStep(float) {
    ++steps_;
    stepFrame_ = engine::Time::frameCount();
    // A whole step still in the accumulator means another step follows in this frame, with no
    // onInput between the two.
    if (engine::Engine::current().fixedAccumulator() >= engine::Time::fixedDeltaTime()) giveDue(true);
}

void ReplayRecorder::onInput() { giveDue(false); }

// Gives the due inputs in order and stops at the first that has to wait. lag_ moves the due step:
// an input recorded at step 100 but taken at 103 sets it to 3, so one recorded at 110 is due at
// 113. Nothing goes in early, so lag_ stays or grows until Play resets it.
void ReplayRecorder::giveDue(bool betweenSteps) {
    if (!playback_ || outcome_.over || !recording_) return;
    const int64_t step = steps_ - gameStart_;
    const int64_t frames = engine::Time::frameCount() - stepFrame_;
    // This frame runs a step before the next begins: waiting for a later frame after
    // this step would give the input a step late.
    const bool stepComing = engine::Engine::current().fixedAccumulator() + engine::Time::deltaTime() >=
                            engine::Time::fixedDeltaTime();
    while (next_ < playback_->inputs.size() && !outcome_.over) {
        const Replay::Input& in = playback_->inputs[next_];
        const int64_t due = in.step + lag_;
        if (step < due) return;
        if (betweenSteps) {
            // Only what is due at this very step: one overdue waits for a frame's start.
            if (step > due) return;
        } else if (step == due && frames < in.frame && !stepComing) {
            return;
        }
        // An input the game is not ready for goes in later, and the ones after keep
        // their distance from it.
        if (!give(in)) {
            // A refusal here just waits; giving up is decided at a frame's start.
            if (betweenSteps) return;
            // With no lag, a refused input of step 100 is still tried at step 700 and given up at
            // 701.
            if (step > in.step + lag_ + kPatienceSteps) {
                finish("input " + std::to_string(next_ + 1) + " (" + kindName(in.kind) + " at step " +
                       std::to_string(in.step) + ") could not be given");
            }
            return;
        }
        lag_ = step - in.step;
        ++next_;
    }
}

Replay::Input ReplayRecorder::now(Replay::Kind kind) const {
    Replay::Input in;
    in.kind = kind;
    in.step = steps_ - gameStart_;
    in.frame = static_cast<uint32_t>(engine::Time::frameCount() - stepFrame_);
    return in;
}

void ReplayRecorder::add(Replay::Input in) {
    if (recording_) game_.inputs.push_back(in);
}

void ReplayRecorder::BeginGame(bool resumed, int turn, int score) {
    engine::Engine& e = engine::Engine::current();
    // Put back before it is read below, so game_ takes over the replay's phase. Its seed and draws
    // stay 0 until FirstRow.
    if (playback_) e.setFixedAccumulator(playback_->phase);
    game_ = Replay{};
    game_.phase = e.fixedAccumulator();
    game_.skin = GameData::SelectBallNum();
    game_.resumed = resumed;
    game_.startTurn = turn;
    game_.startScore = score;
    game_.inputs.reserve(256);
    gameStart_ = steps_;
    recording_ = true;
}

void ReplayRecorder::FirstRow() {
    if (!recording_) return;
    engine::Random& random = engine::Engine::current().random();
    if (playback_) random.restore(playback_->seed, playback_->draws);
    game_.seed = random.seedValue();
    game_.draws = random.draws();
}

void ReplayRecorder::Shot(float aim) {
    Replay::Input in = now(Replay::Kind::Shot);
    in.value = Replay::aimBits(aim);
    add(in);
}

void ReplayRecorder::Recall() { add(now(Replay::Kind::Recall)); }

void ReplayRecorder::Rocket(int column) {
    Replay::Input in = now(Replay::Kind::Rocket);
    in.value = static_cast<uint32_t>(column);
    add(in);
}

void ReplayRecorder::Continue() { add(now(Replay::Kind::Continue)); }

void ReplayRecorder::FastForward() { add(now(Replay::Kind::FastForward)); }

void ReplayRecorder::TurnEnd(int turn) {
    if (!recording_) return;
    Replay::Input in = now(Replay::Kind::Check);
    in.value = BoardCheck();
    if (playback_ && outcome_.divergedTurn == 0) {
        // Read before this check joins game_, so the index points at the stored check of the same
        // turn. A turn past the stored ones counts as diverged. After the first difference no more
        // are compared, but the playback goes on.
        const size_t i = static_cast<size_t>(game_.turns());
        if (i >= checks_.size() || checks_[i] != in.value) diverged(turn);
    }
    add(in);
}

bool ReplayRecorder::EndGame(int score, int turn) {
    // In a playback the End input is written by give when the stored one comes due, so recording_
    // has to stay set here.
    if (!recording_ || playback_) return false;
    Replay::Input in = now(Replay::Kind::End);
    in.value = static_cast<uint32_t>(score);
    in.turn = turn;
    add(in);
    recording_ = false;
    return true;
}

// The store and the playback are set before the scene loads, because the new game's BeginGame
// reads the skin and looks for playback_.
void ReplayRecorder::PlayInScene(const Replay& replay) {
    GameData::SelectBallNum(replay.skin);
    if (replay.resumed) {
        GameData::Save_Turn(replay.startTurn);
        GameData::Save_Score(replay.startScore);
    }
    Play(replay);
    if (PlayManager* pm = PlayManager::Instance()) {
        pm->isSaveGameStart = replay.resumed;
        pm->LoadScene(Data::scene_play);
    }
}

void ReplayRecorder::Play(const Replay& replay) {
    playback_ = replay;
    checks_.clear();
    for (const Replay::Input& in : replay.inputs)
        if (in.kind == Replay::Kind::Check) checks_.push_back(in.value);
    next_ = 0;
    lag_ = 0;
    outcome_ = Outcome{};
}

void ReplayRecorder::diverged(int turn) {
    if (outcome_.divergedTurn == 0) outcome_.divergedTurn = turn;
}

// An error also marks a diverged turn, unless an earlier one is held. With recording_ cleared,
// later hooks add nothing.
void ReplayRecorder::finish(const std::string& error) {
    CtrGame* game = CtrGame::instance();
    PlayManager* pm = PlayManager::Instance();
    outcome_.over = true;
    outcome_.score = pm ? pm->score : 0;
    outcome_.turn = game ? game->turnCount : 0;
    outcome_.checks = game_.turns();
    outcome_.error = error;
    if (!error.empty()) diverged(outcome_.turn);
    recording_ = false;
}

// False means the game cannot take the input yet and nothing was changed, so giveDue can try again
// later. Going through the player's own entry points runs their hooks too: Click_Rocket_Area
// records the rocket anew in game_.
bool ReplayRecorder::give(const Replay::Input& in) {
    CtrGame* game = CtrGame::instance();
    CtrUI* ui = CtrUI::instance();
    Player* player = Player::instance();
    if (!game || !ui || !player) return false;
    switch (in.kind) {
    case Replay::Kind::Shot:
        if (game->IsLock() || !player->guideLine) return false;
        // The aim the launcher used, to the bit: the drag that made it is not replayed.
        player->guideLine->transform().setRotation(Replay::aimOf(in.value));
        player->ShotBall();
        return true;
    case Replay::Kind::Recall:
        if (player->isReturnBall) return false;
        ui->Click_ReturnBall();
        return true;
    case Replay::Kind::Rocket: {
        ButtonRocket* rocket = game->_ButtonRocket;
        // Tested here because Click_Rocket merely returns when it refuses, while Click_Rocket_Area
        // checks nothing and would launch all the same.
        if (!rocket || !rocket->isRocketReady || game->IsLock()) return false;
        rocket->Click_Rocket();
        rocket->Click_Rocket_Area(static_cast<int>(in.value));
        return true;
    }
    case Replay::Kind::Continue:
        if (!game->isGameOver) return false;
        game->Continue();
        return true;
    case Replay::Kind::FastForward:
        if (!ui->fastForwardShown()) return false;
        ui->Click_FastForward();
        return true;
    case Replay::Kind::End: {
        if (!game->isGameOver) return false;
        PlayManager* pm = PlayManager::Instance();
        const int turn = pm ? pm->turn : game->turnCount;
        // The game played back ends where it ends, as the result screen would end it.
        Replay::Input end = now(Replay::Kind::End);
        end.value = static_cast<uint32_t>(pm ? pm->score : 0);
        end.turn = turn;
        // Has to come before finish, which clears recording_ and would make add drop it.
        add(end);
        finish("");
        // finish has just set the score and an empty error. A stored 1200 against a final 1190
        // sets the error, so matches() is false although over is true.
        if (outcome_.score != static_cast<int>(in.value) || turn != in.turn) {
            outcome_.error = "the game ended at score " + std::to_string(outcome_.score) + ", turn " +
                             std::to_string(turn) + "; the replay says " + std::to_string(in.value) + ", turn " +
                             std::to_string(in.turn);
            diverged(turn);
        }
        return true;
    }
    // Nothing to give, as TurnEnd does the comparing. The entry still waits for its step, which
    // keeps the list in order.
    case Replay::Kind::Check:
        return true;
    }
    return false;
}

}  // namespace volley

#pragma once
// The play scene's controller: the turn number and the turn's points and combo, the
// input lock, the opening sequence, the turn advance, game over and continue, and
// the throttled ball-hit sound.
#include "app/CtrBase.h"
#include "platform/core/Co.h"
#include "platform/core/SceneInstance.h"

namespace engine {
class AudioSource;
class AudioClip;
}  // namespace engine

namespace volley {

class TiltCamera;

class ButtonRocket;

class CtrGame : public CtrBase, public engine::SceneInstance<CtrGame> {
public:
    static constexpr int kMaxHitSounds = 3;

    bool isStart = false;
    bool isGameOver = false;
    int turnScore = 0;
    int turnCount = 1;
    int comboCount = 0;
    TiltCamera* tiltCamera = nullptr;  // the camera shake, when the scene has one
    ButtonRocket* _ButtonRocket = nullptr;       // the rocket button, when the scene has one
    bool isAllClear = false;
    engine::AudioSource* audio = nullptr;
    engine::AudioClip* clip = nullptr;

    // True while the player may not aim: opening, balls in flight, game over, or locked.
    bool IsLock() const;
    void IsLock(bool value) { isLock = value; }

    void awake() override;
    void start() override;

    void NextTurn();
    void NextTurnMoveEnd();
    void GameOver();
    void Continue();
    void ShotSound();

    // Before each aim: a copy waits in its pool for every ball about to fly and for
    // every break burst, combo number and pickup burst the board can start, so no
    // frame of the volley makes one (each burst lives 1 s, so a volley starts at most
    // one a piece). Public for a board set up by hand (the benchmarks).
    void MakeRoomForVolley();

    int playingHitSounds() const { return num; }
    int gameOverCount() const { return gameOvers_; }

private:
    // What a volley's first hit, break, shake and lucky show would make on first use
    // (clip lookups, the mixer's copies, sequence frames) is made as play starts.
    void PrepareVolley();
    engine::Co OpeningCo();
    engine::Co NextTurnCo();
    engine::Co ContinueCo();
    void update() override;

    bool isLock = false;
    int num = 0;
    // When each playing hit sound ends, in real time; kept here rather than in a
    // sequence per sound so a volley's hits allocate nothing.
    double soundEnds_[kMaxHitSounds] = {};
    int gameOvers_ = 0;
};

}  // namespace volley

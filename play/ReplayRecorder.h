#pragma once
// Keeps the replay of the game being played, and plays a replay back: it gives the
// recorded inputs to the same play code at the same physics steps, and compares the
// check values the game makes again with the recorded ones. The game calls its
// hooks where a player's input enters the play core; nothing else is recorded.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "play/Replay.h"

namespace volley {

class ReplayRecorder : public engine::Subsystem {
public:
    // The running engine's, when the game has one.
    static ReplayRecorder* of();

    // Hooks: the play scene starts a game, its first row is drawn, the launcher fires
    // at `aim` degrees, the recall button, a rocket at a column, a paid continue, a
    // fast-forward tap, a turn ends (before its number counts up), the result is kept.
    void BeginGame(bool resumed, int turn, int score);
    // The random source is taken from here on: the screen before may still draw from
    // it (the result's camera flashes run until the load is done).
    void FirstRow();
    void Shot(float aim);
    void Recall();
    void Rocket(int column);
    void Continue();
    void FastForward();
    void TurnEnd(int turn);
    // True when it ended a game recorded from its start (never in a playback).
    bool EndGame(int score, int turn);

    // The game being recorded, or the one just ended.
    const Replay& game() const { return game_; }

    // What a playback came to. `divergedTurn` is the first turn whose check value
    // differs (0: none); `error` says why an input could not be given.
    struct Outcome {
        bool over = false;
        int score = 0;
        int turn = 0;
        int checks = 0;
        int divergedTurn = 0;
        std::string error;
        bool matches() const { return over && divergedTurn == 0 && error.empty(); }
    };
    // The next game the play scene starts plays `replay` back instead of listening to
    // the player: it starts from the replay's random state.
    void Play(const Replay& replay);
    // Play, and the play scene loaded now, for the player the store holds (a fresh one:
    // the ball skin and a resumed game's turn and score are put in it).
    void PlayInScene(const Replay& replay);
    bool playing() const { return playback_.has_value(); }
    // Ends a playback that has not come to its end, with the reason.
    void Abandon(const std::string& why) { finish(why); }
    // Back to recording the player; the outcome stays.
    void StopPlayback() { playback_.reset(); }
    const Outcome& outcome() const { return outcome_; }

    // In a playback, gives the inputs due in this frame, before its steps, as the
    // player's came; and between two steps of one frame those due at the first of them,
    // which no frame begins at when frames run faster than the recording's (2x, 3x).
    void onInput() override;
    void onFixedStep(float) override;

private:
    void giveDue(bool betweenSteps);
    Replay::Input now(Replay::Kind kind) const;
    void add(Replay::Input in);
    bool give(const Replay::Input& in);
    void finish(const std::string& error);
    void diverged(int turn);

    Replay game_;
    bool recording_ = false;
    int64_t steps_ = 0;      // fixed steps since the engine began
    int64_t stepFrame_ = 0;  // the frame the latest of them ran in
    int64_t gameStart_ = 0;  // steps_ when the game began

    std::optional<Replay> playback_;
    std::vector<uint32_t> checks_;
    size_t next_ = 0;
    // How many steps later than recorded the inputs go in: an input the game was not
    // ready for waits, and the ones after it keep their distance from it.
    int64_t lag_ = 0;
    Outcome outcome_;
};

// The board at the end of a turn, as one number: the turn, its points and the
// score, the volley, the launcher's place, the rocket's charge and every item left.
uint32_t BoardCheck();

}  // namespace volley

#pragma once
// A game as its inputs: where its random source stood when it began, how it began,
// every input the play core took from the player on the physics timeline, the
// board's check value at the end of every turn, and how it ended. The reader takes
// only what the writer could have written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace volley {

struct Replay {
    // Raised whenever a change to the play would make an old replay play differently.
    static constexpr uint32_t kRulesVersion = 2;
    // A day of play is a few hundred kilobytes; nothing honest comes near this.
    static constexpr size_t kMaxBytes = 1u << 20;

    enum class Kind : uint8_t { Shot = 1, Recall, Rocket, Continue, FastForward, Check, End };

    // `step` is the number of 0.02 s physics steps the game had run when the input came,
    // `frame` the frames begun since the latest of them (frames at 60 a second run 50
    // steps: some run none), so that frames paced alike give it in the same frame.
    // `value` is the aim's bits for a shot, the column for a rocket, the check value for
    // a check and the final score for the end.
    struct Input {
        Kind kind = Kind::Shot;
        int64_t step = 0;
        uint32_t value = 0;
        int32_t turn = 0;  // the end's turn
        uint32_t frame = 0;
        bool operator==(const Input&) const = default;
    };

    uint32_t rules = kRulesVersion;
    uint64_t seed = 0;
    uint64_t draws = 0;
    // The game time past the last physics step when the game began: frames paced alike
    // then run their steps in the same frames.
    double phase = 0;
    int32_t skin = 0;
    bool resumed = false;
    int32_t startTurn = 1;
    int32_t startScore = 0;
    std::vector<Input> inputs;

    bool operator==(const Replay&) const = default;

    // The last input is the end; its score and turn.
    bool finished() const { return !inputs.empty() && inputs.back().kind == Kind::End; }
    int turns() const;

    static uint32_t aimBits(float degrees);
    static float aimOf(uint32_t bits);
};

// Bytes: "VRPL", the format version, the header and the inputs as varints (kind and
// frame in one, steps as the gap from the input before), then a checksum of everything
// before it.
std::string encodeReplay(const Replay& replay);
// Refuses, with the reason in `error`, anything truncated, oversized, out of order,
// edited or not finished.
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& error);

// The store keeps text: the bytes in base64.
std::string replayToText(const Replay& replay);
std::optional<Replay> replayFromText(const std::string& text, std::string& error);

}  // namespace volley

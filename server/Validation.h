#pragma once
// What the service accepts from a client. Every check answers the reason it failed,
// which goes back to the client as the JSON error.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "play/Replay.h"

namespace rank {

// No game reaches more than this many points per turn it has played (plus the rows it
// starts with). A turn adds one row of at most five blocks; a block breaks once, for at
// most 100 points at combo level 10; a turn's lucky and all-clear bonuses come to at
// most 400. So a game at turn T has at most 5 (T + 10) blocks and 900 T + 5000 points;
// doubling that leaves room for any rule we have not thought of.
constexpr int64_t kMaxPointsPerTurn = 2000;
constexpr int64_t kStartRows = 10;
constexpr int64_t maxScoreAtTurn(int64_t turn) { return kMaxPointsPerTurn * (turn + kStartRows); }

// No turn is shorter than this. The volley takes 0.035 s a ball and then its flight (or
// the recall's 0.25 s); the gathering takes 0.15 s, the pause before the rows move
// 0.2 s and the move 0.2 s, at normal speed whatever the fast-forward was: over 0.585 s
// in all. Kept under that floor, since refusing an honest score is worse than letting
// a cheat through.
constexpr std::chrono::milliseconds kFastestTurn{500};
// The last turn a game can have reached this long after the player registered.
constexpr int64_t maxTurnAfter(std::chrono::milliseconds played) {
    return 1 + std::max<int64_t>(0, played / kFastestTurn);
}
// A player registered later than `now` less this cannot have reached `turn`.
constexpr std::chrono::milliseconds playTimeFor(int64_t turn) { return kFastestTurn * (turn - 1); }

constexpr size_t kMaxBodyBytes = 1024;
// A submission carries its game's replay as text, about 20 characters a turn: this is
// some 3,000 turns, far past any game played yet, and what one player's best may keep in
// Redis (as bytes, three quarters of it).
constexpr size_t kMaxReplayTextBytes = 64 * 1024;
constexpr size_t kMaxScoreBodyBytes = kMaxReplayTextBytes + kMaxBodyBytes;

struct Profile {
    std::string name;
    std::string country;
};
struct Score {
    int64_t score = 0;
    int64_t turn = 0;
    volley::Replay replay;  // what the reader took: finished, in an order a game gives
};

// The game's nickname rule: 3 to 12 ASCII letters and digits.
bool isNickName(std::string_view name);
// Two lower-case ASCII letters.
bool isCountry(std::string_view code);

// The body as exactly the fields asked for, or why not (malformed JSON, not an object,
// a missing, unknown or mistyped field, a value out of range, a replay the reader
// refuses; a score without a replay comes from a game too old to be ranked).
std::variant<Profile, std::string> parseProfile(std::string_view body);
std::variant<Score, std::string> parseScore(std::string_view body);

}  // namespace rank

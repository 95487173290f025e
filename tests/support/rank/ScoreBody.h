#pragma once
// Score submissions for tests: the body the game posts, with a replay the reader takes
// that ends at the score and turn posted (a shot and a check a turn), though no game
// played it. Enough for the service's tests about what it keeps; verification_test
// posts games the bot played.
#include <cstdint>
#include <string>

namespace rank_testing {

std::string claimedReplay(int64_t score, int64_t turn);
// {"score", "turn", "replay"}; the replay claims `replayTurn` (0: the turn posted).
std::string scoreBody(int64_t score, int64_t turn, int64_t replayTurn = 0);

}  // namespace rank_testing

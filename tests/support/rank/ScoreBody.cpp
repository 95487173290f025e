/*
 * Builds a replay that merely claims a result and wraps its text in the JSON body of a score post.
 */
#include "support/rank/ScoreBody.h"

#include <nlohmann/json.hpp>

#include "play/Replay.h"

namespace rank_testing {

std::string claimedReplay(int64_t score, int64_t turn) {
    using Kind = volley::Replay::Kind;
    volley::Replay r;
    int64_t step = 0;
    // Steps keep rising: turn 3 gives shots at 10 and 120, checks at 110 and 220, and the end at
    // 270. Turn 1 has only the end, at 50.
    for (int64_t t = 1; t < turn; ++t) {
        r.inputs.push_back({Kind::Shot, step += 10, volley::Replay::aimBits(0)});
        r.inputs.push_back({Kind::Check, step += 100, static_cast<uint32_t>(t)});
    }
    r.inputs.push_back({Kind::End, step + 50, static_cast<uint32_t>(score), static_cast<int32_t>(turn)});
    return volley::replayToText(r);
}

std::string scoreBody(int64_t score, int64_t turn, int64_t replayTurn) {
    // scoreBody(500, 3, 7) posts turn 3 with a replay ending at turn 7, a mismatch for the service
    // to judge.
    const int64_t claimed = replayTurn > 0 ? replayTurn : turn;
    return nlohmann::json{{"score", score}, {"turn", turn}, {"replay", claimedReplay(score, claimed)}}.dump();
}

}  // namespace rank_testing

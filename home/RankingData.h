#pragma once
// One entry of a ranking file, and the file's reader: the first `limit` objects of its
// top-level array, in order (anything else in it is skipped). Not JSON, not an array,
// or a missing field or one of the wrong type fails with the reason; "replay" may be
// missing, and one that is not a string is no replay.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/io/Result.h"

namespace volley {

struct RankingData {
    int rank = 0;
    std::string countryName;
    std::string userName;
    int score = 0;
    int turn = 0;
    // The service played the game back before keeping the score; the shipped file and
    // scores from before say nothing, which is unverified.
    bool verified = false;
    // The service's public id of the best game, when it keeps one (optional).
    std::string replay;
};

engine::Result<std::vector<RankingData>> ParseRanking(const std::string& text, size_t limit);

// Where a best of `score` stands among the list's ranked entries (a rank and a score):
// the rank of the first one it beats, as a tie stays behind the one who made it first.
// `below` when it beats none, or when there is no score: the list cannot say.
int PlaceInRanking(const std::vector<RankingData>& list, int score, int below);

}  // namespace volley

/*
 * Turns ranking text into a bounded list of entries and finds where a score would stand in one. A
 * parse is all or nothing: one bad entry among those read fails the whole text, and the error
 * names its index in the array.
 */
#include "home/RankingData.h"

#include <algorithm>
#include <utility>

#include "platform/io/Json.h"

namespace volley {

using RankingResult = engine::Result<std::vector<RankingData>>;

RankingResult ParseRanking(const std::string& text, size_t limit) {
    engine::Result<engine::Json> doc = engine::parseJson(text);
    if (!doc) return RankingResult::failure(doc.error());
    const engine::Json& array = doc.value();
    if (!array.is_array())
        return RankingResult::failure(std::string("expected an array at the top level, found ") + array.type_name());
    std::vector<RankingData> out;
    out.reserve(std::min(array.size(), limit));
    for (size_t i = 0; i < array.size(); ++i) {
        const engine::Json& item = array[i];
        if (!item.is_object()) continue;
        // Tested before any field is read, so a malformed entry past the limit cannot fail the
        // parse.
        if (out.size() == limit) break;
        RankingData d;
        std::string err;
        if (!engine::readInt(item, "rank", d.rank, err) || !engine::readString(item, "countryName", d.countryName, err) ||
            !engine::readString(item, "userName", d.userName, err) || !engine::readInt(item, "score", d.score, err) ||
            !engine::readInt(item, "turn", d.turn, err))
            return RankingResult::failure("entry " + std::to_string(i) + ": " + err);
        if (item.contains("verified") && !engine::readBool(item, "verified", d.verified, err))
            return RankingResult::failure("entry " + std::to_string(i) + ": " + err);
        if (auto r = item.find("replay"); r != item.end() && r->is_string()) d.replay = r->get<std::string>();
        out.push_back(std::move(d));
    }
    return RankingResult::success(std::move(out));
}

int PlaceInRanking(const std::vector<RankingData>& list, int score, int below) {
    if (score <= 0) return below;
    // Relies on the list running from the highest score down. With 900, 500 and 300 at ranks 1 to
    // 3, a score of 500 passes over the equal entry and gives 3.
    for (const RankingData& d : list)
        if (d.rank > 0 && d.score > 0 && score > d.score) return d.rank;
    return below;
}

}  // namespace volley

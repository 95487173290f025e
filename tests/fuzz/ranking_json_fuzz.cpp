// The ranking file's reader on any bytes: records or an error, never an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/io/Json.h"

namespace {
struct RankingRow {
    int rank = 0;
    std::string countryName;
    std::string userName;
    int score = 0;
    int turn = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto rows = engine::parseJsonArray<RankingRow>(text, [](const engine::Json& o, RankingRow& r, std::string& err) {
        return engine::readInt(o, "rank", r.rank, err) && engine::readString(o, "countryName", r.countryName, err) &&
               engine::readString(o, "userName", r.userName, err) && engine::readInt(o, "score", r.score, err) &&
               engine::readInt(o, "turn", r.turn, err);
    });
    (void)rows;
    return 0;
}

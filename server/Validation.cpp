/*
 * Turns a client's JSON body into a Profile or a Score, or into the sentence saying why not. Both
 * parsers first pass it through objectWith, which settles size, syntax and the exact set of keys,
 * so later steps can read a field without asking whether it exists. The first check that fails
 * ends the parse, and a score's numbers are judged before its replay text is decoded.
 */
#include "server/Validation.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace rank {
namespace {
using Json = nlohmann::json;

// The body as an object with exactly these keys, or the reason it is not.
std::variant<Json, std::string> objectWith(std::string_view body, std::initializer_list<const char*> keys,
                                           size_t maxBytes = kMaxBodyBytes) {
    if (body.size() > maxBytes) return "the body is larger than " + std::to_string(maxBytes / 1024) + " KB";
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // line tests.
    Json doc = Json::parse(body, nullptr, false);
    if (doc.is_discarded()) return std::string("the body is not JSON");
    if (!doc.is_object()) return std::string("the body is not a JSON object");
    for (const auto& item : doc.items()) {
        bool known = false;
        for (const char* k : keys) known = known || item.key() == k;
        if (!known) return "unknown field \"" + item.key().substr(0, 40) + "\"";
    }
    // The parsers rely on this: reading an absent key of a const Json with [] is undefined.
    for (const char* k : keys)
        if (!doc.contains(k)) return std::string("missing field \"") + k + "\"";
    return doc;
}

// A whole number from 0 to the int range the game keeps scores in.
bool readCount(const Json& doc, const char* key, int64_t& out, std::string& err) {
    const Json& v = doc.at(key);
    // The type decides, not the value: 3.0 is refused though it is whole.
    if (!v.is_number_integer()) {
        err = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    // The parser stores non-negative integers as unsigned. Comparing those as uint64_t keeps
    // 18446744073709551615 from turning into -1 before the test.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                               : (v.get<int64_t>() < 0 || v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
        err = std::string("\"") + key + "\" must be from 0 to 2147483647";
        return false;
    }
    out = v.get<int64_t>();
    return true;
}
}  // namespace

bool isNickName(std::string_view name) {
    if (name.size() < 3 || name.size() > 12) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

bool isCountry(std::string_view code) {
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

std::variant<Profile, std::string> parseProfile(std::string_view body) {
    auto doc = objectWith(body, {"name", "country"});
    if (auto* err = std::get_if<std::string>(&doc)) return *err;
    const Json& o = std::get<Json>(doc);
    if (!o["name"].is_string() || !isNickName(o["name"].get_ref<const std::string&>()))
        return std::string("\"name\" must be 3 to 12 letters and digits");
    if (!o["country"].is_string() || !isCountry(o["country"].get_ref<const std::string&>()))
        return std::string("\"country\" must be two lower-case letters");
    return Profile{o["name"].get<std::string>(), o["country"].get<std::string>()};
}

std::variant<Score, std::string> parseScore(std::string_view body) {
    auto doc = objectWith(body, {"score", "turn", "replay"}, kMaxScoreBodyBytes);
    // The comparison below needs objectWith's exact wording; change both together. Keys are
    // checked in the order listed, so a missing score or turn is reported before a missing replay.
    if (auto* err = std::get_if<std::string>(&doc)) {
        // A game from before replays: its number alone could be anyone's.
        if (*err == "missing field \"replay\"")
            return std::string("a score needs the game's replay: update the game to be ranked");
        return *err;
    }
    const Json& o = std::get<Json>(doc);
    Score s;
    std::string err;
    if (!readCount(o, "score", s.score, err) || !readCount(o, "turn", s.turn, err)) return err;
    if (s.turn < 1) return std::string("\"turn\" must be at least 1");
    // At turn 1 the limit is 2000 * (1 + 10) = 22000, so 22000 passes and 22001 is refused.
    // readCount has capped the turn at 2147483647, so the product fits an int64_t.
    if (s.score > maxScoreAtTurn(s.turn))
        return "a score of " + std::to_string(s.score) + " cannot be reached by turn " + std::to_string(s.turn);
    if (!o["replay"].is_string()) return std::string("\"replay\" must be the game's replay as text");
    const std::string& text = o["replay"].get_ref<const std::string&>();
    // The body limit alone would let the text run past 64 KB, since it leaves 1 KB more for the
    // other fields.
    if (text.size() > kMaxReplayTextBytes)
        return "the replay is longer than " + std::to_string(kMaxReplayTextBytes / 1024) + " KB";
    std::optional<volley::Replay> replay = volley::replayFromText(text, err);
    if (!replay) return "the replay is refused: " + err;
    s.replay = std::move(*replay);
    return s;
}

}  // namespace rank

/*
 * Packs a recorded game into a compact byte string, wraps that in base64 text, and reads both
 * back. encodeReplay writes a header, then the inputs with their steps as gaps from the input
 * before, then a checksum over all of it. decodeReplay reads the same fields in the same order
 * through Reader, which keeps the first failure, and checkOrder then tests that the inputs form a
 * possible game. The two sides must change together: a field added or moved in one alone makes the
 * other misread all that follows.
 */
#include "play/Replay.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "play/GuideLine.h"

namespace volley {

namespace {

constexpr char kMagic[4] = {'V', 'R', 'P', 'L'};
constexpr uint8_t kFormat = 1;
constexpr int kColumns = 7;
// A gap between two inputs longer than this (some 700 years of steps) is an edit.
constexpr uint64_t kMaxStepGap = uint64_t{1} << 40;

// Hashes the first n bytes, which lets the decoder leave the stored checksum out. The cast to
// uint8_t matters where char is signed: a byte from 0x80 up would otherwise spread its sign over
// the upper bits of h.
uint32_t fnv1a(const std::string& bytes, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<uint8_t>(bytes[i]);
        h *= 16777619u;
    }
    return h;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 goes out as 0xAC
// 0x02.
void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void putU32(std::string& out, uint32_t v) {
    // Low byte first by shifting, so the output does not depend on the machine's own byte order.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads from the bytes before the checksum; the first failure stays the reason.
struct Reader {
    const std::string& bytes;
    size_t end;
    size_t at = 0;
    std::string error;

    bool fail(const std::string& why) {
        if (error.empty()) error = why + " at byte " + std::to_string(at);
        return false;
    }
    bool varint(uint64_t& v, const char* what) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= end) return fail(std::string("truncated ") + what);
            const auto b = static_cast<uint8_t>(bytes[at++]);
            // Nine bytes carry 63 bits, so the tenth may add just one; above 1 it would overflow
            // 64 bits or announce an eleventh byte.
            if (shift == 63 && b > 1) return fail(std::string("oversized ") + what);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return true;
        }
        return fail(std::string("oversized ") + what);
    }
    bool int32(int32_t& v, int64_t least, const char* what) {
        uint64_t u = 0;
        if (!varint(u, what)) return false;
        // The upper limit is compared unsigned first, so a huge value is refused before the cast
        // could make it negative.
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) || static_cast<int64_t>(u) < least)
            return fail(std::string("out-of-range ") + what);
        v = static_cast<int32_t>(u);
        return true;
    }
    bool fixed(uint64_t& v, int n, const char* what) {
        if (end - at < static_cast<size_t>(n)) return fail(std::string("truncated ") + what);
        v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(bytes[at++])) << (8 * i);
        return true;
    }
};

bool readInput(Reader& r, Replay::Input& in, int64_t& step) {
    uint64_t tag = 0, gap = 0;
    if (!r.varint(tag, "input") || !r.varint(gap, "step")) return false;
    // The tag holds the kind in its low three bits and the frame above them: kind 2 in frame 100
    // is 100 * 8 + 2 = 802.
    const uint64_t kind = tag & 7;
    if (kind < static_cast<uint64_t>(Replay::Kind::Shot) || kind > static_cast<uint64_t>(Replay::Kind::End))
        return r.fail("unknown input kind " + std::to_string(kind));
    if ((tag >> 3) > std::numeric_limits<uint32_t>::max()) return r.fail("oversized frame");
    if (gap > kMaxStepGap) return r.fail("oversized step gap");
    in.kind = static_cast<Replay::Kind>(kind);
    in.frame = static_cast<uint32_t>(tag >> 3);
    // step runs on from input to input: gaps of 100 and 20 give steps 100 and 120. A gap is
    // unsigned, so steps cannot go back.
    step += static_cast<int64_t>(gap);
    in.step = step;
    uint64_t v = 0;
    switch (in.kind) {
    case Replay::Kind::Shot: {
        if (!r.fixed(v, 4, "aim")) return false;
        in.value = static_cast<uint32_t>(v);
        const float aim = Replay::aimOf(in.value);
        // isfinite is needed for NaN, which compares false with the limit and would pass.
        if (!std::isfinite(aim) || std::fabs(aim) > DragRotation::kMaxAngle)
            return r.fail("aim outside the launcher's range");
        return true;
    }
    case Replay::Kind::Rocket:
        if (!r.varint(v, "column")) return false;
        if (v >= kColumns) return r.fail("no such rocket column");
        in.value = static_cast<uint32_t>(v);
        return true;
    case Replay::Kind::Check:
        if (!r.fixed(v, 4, "check value")) return false;
        in.value = static_cast<uint32_t>(v);
        return true;
    case Replay::Kind::End: {
        int32_t score = 0;
        if (!r.int32(score, 0, "final score") || !r.int32(in.turn, 1, "final turn")) return false;
        in.value = static_cast<uint32_t>(score);
        return true;
    }
    default:
        return true;
    }
}

// The order a game gives its inputs in: one shot a turn, then its check; a recall
// only in a volley; the end last, on the turn the checks counted to.
bool checkOrder(Reader& r, const Replay& replay) {
    bool shot = false;
    int turn = replay.startTurn;
    for (size_t i = 0; i < replay.inputs.size(); ++i) {
        const Replay::Input& in = replay.inputs[i];
        const std::string which = "input " + std::to_string(i + 1) + ": ";
        switch (in.kind) {
        case Replay::Kind::Shot:
            if (shot) return r.fail(which + "a second shot in one turn");
            shot = true;
            break;
        case Replay::Kind::Recall:
            if (!shot) return r.fail(which + "a recall with no volley");
            break;
        case Replay::Kind::Check:
            if (!shot) return r.fail(which + "a turn ended with no shot");
            shot = false;
            ++turn;
            break;
        case Replay::Kind::End:
            if (i + 1 != replay.inputs.size()) return r.fail(which + "inputs after the end");
            // A replay that starts on turn 5 and has three checks must end on turn 8.
            if (in.turn != turn) return r.fail(which + "the end's turn is not the turn the checks reach");
            break;
        default:
            break;
        }
    }
    if (!replay.finished()) return r.fail("no end");
    return true;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    // strchr also finds the string's closing zero byte, which would give a zero character the
    // value 64; hence the test on c.
    const char* p = c ? std::strchr(kBase64, c) : nullptr;
    return p ? static_cast<int>(p - kBase64) : -1;
}

}  // namespace

int Replay::turns() const {
    int n = 0;
    // Counts checks, so a last shot whose check has not come yet adds no turn.
    for (const Input& in : inputs) n += in.kind == Kind::Check;
    return n;
}

// Copies the bits, not a rounded number, so aimOf gives back the very same float.
uint32_t Replay::aimBits(float degrees) {
    uint32_t bits = 0;
    std::memcpy(&bits, &degrees, sizeof bits);
    return bits;
}

float Replay::aimOf(uint32_t bits) {
    float degrees = 0;
    std::memcpy(&degrees, &bits, sizeof degrees);
    return degrees;
}

std::string encodeReplay(const Replay& replay) {
    std::string out(kMagic, sizeof kMagic);
    out.push_back(static_cast<char>(kFormat));
    putVarint(out, replay.rules);
    putU64(out, replay.seed);
    putVarint(out, replay.draws);
    uint64_t phase = 0;
    std::memcpy(&phase, &replay.phase, sizeof phase);
    putU64(out, phase);
    putVarint(out, static_cast<uint64_t>(replay.skin));
    out.push_back(replay.resumed ? 1 : 0);
    putVarint(out, static_cast<uint64_t>(replay.startTurn));
    putVarint(out, static_cast<uint64_t>(replay.startScore));
    putVarint(out, replay.inputs.size());
    int64_t step = 0;
    for (const Replay::Input& in : replay.inputs) {
        putVarint(out, static_cast<uint64_t>(in.kind) | (uint64_t{in.frame} << 3));
        // Inputs must be in step order: a step lower than the one before wraps to a huge gap,
        // which readInput refuses.
        putVarint(out, static_cast<uint64_t>(in.step - step));
        step = in.step;
        switch (in.kind) {
        case Replay::Kind::Shot:
        case Replay::Kind::Check:
            putU32(out, in.value);
            break;
        case Replay::Kind::Rocket:
            putVarint(out, in.value);
            break;
        case Replay::Kind::End:
            putVarint(out, in.value);
            putVarint(out, static_cast<uint64_t>(in.turn));
            break;
        default:
            break;
        }
    }
    // The hash is taken before its own four bytes are appended, so it covers all that precedes
    // them.
    putU32(out, fnv1a(out, out.size()));
    return out;
}

// The tests go from coarse to fine: size, mark, format, checksum, then the fields, then the order
// of the inputs. A replay is handed out only if none of them failed; otherwise the result is empty
// and error says why.
std::optional<Replay> decodeReplay(const std::string& bytes, std::string& error) {
    error.clear();
    if (bytes.size() > Replay::kMaxBytes) {
        error = "replay of " + std::to_string(bytes.size()) + " bytes is over the cap of " +
                std::to_string(Replay::kMaxBytes);
        return std::nullopt;
    }
    // Nine bytes at the least: mark, format and checksum. This also keeps the size() - 4 below
    // from wrapping.
    if (bytes.size() < sizeof kMagic + 1 + 4 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay";
        return std::nullopt;
    }
    // Tested before the checksum, so another format is reported as such.
    if (static_cast<uint8_t>(bytes[sizeof kMagic]) != kFormat) {
        error = "replay format " + std::to_string(static_cast<uint8_t>(bytes[sizeof kMagic])) + " is not format " +
                std::to_string(kFormat);
        return std::nullopt;
    }
    const size_t body = bytes.size() - 4;
    Reader r{bytes, body, sizeof kMagic + 1};
    uint64_t sum = 0;
    {
        // A second Reader for the last four bytes, since r itself stops at body.
        Reader tail{bytes, bytes.size(), body};
        tail.fixed(sum, 4, "checksum");
    }
    if (static_cast<uint32_t>(sum) != fnv1a(bytes, body)) {
        error = "checksum does not match: the replay is truncated or edited";
        return std::nullopt;
    }
    Replay replay;
    uint64_t v = 0, count = 0;
    if (r.varint(v, "rules version") && v != Replay::kRulesVersion)
        r.fail("made for rules version " + std::to_string(v) + ", not " + std::to_string(Replay::kRulesVersion));
    replay.rules = static_cast<uint32_t>(v);
    // From here on a field is read only while no failure is recorded, so the first reason is the
    // one the caller gets.
    if (r.error.empty()) r.fixed(replay.seed, 8, "seed");
    if (r.error.empty()) r.varint(replay.draws, "draws");
    if (r.error.empty() && r.fixed(v, 8, "phase")) {
        std::memcpy(&replay.phase, &v, sizeof v);
        // Written as a negation so that NaN is refused too.
        if (!(replay.phase >= 0 && replay.phase < 1)) r.fail("bad step phase");
    }
    if (r.error.empty()) r.int32(replay.skin, 0, "skin");
    if (r.error.empty() && r.fixed(v, 1, "resume flag")) {
        if (v > 1) r.fail("bad resume flag");
        replay.resumed = v == 1;
    }
    if (r.error.empty()) r.int32(replay.startTurn, 1, "start turn");
    if (r.error.empty()) r.int32(replay.startScore, 0, "start score");
    // Every input takes at least two bytes.
    if (r.error.empty() && r.varint(count, "input count") && count > (body - r.at) / 2) r.fail("truncated inputs");
    int64_t step = 0;
    for (uint64_t i = 0; r.error.empty() && i < count; ++i) {
        Replay::Input in;
        if (readInput(r, in, step)) replay.inputs.push_back(in);
    }
    // The counted inputs must use up the body exactly.
    if (r.error.empty() && r.at != body) r.fail("bytes after the inputs");
    if (r.error.empty()) checkOrder(r, replay);
    if (!r.error.empty()) {
        error = r.error;
        return std::nullopt;
    }
    return replay;
}

std::string replayToText(const Replay& replay) {
    const std::string bytes = encodeReplay(replay);
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kBase64[(n >> 18) & 63]);
        out.push_back(kBase64[(n >> 12) & 63]);
        // A last group of one byte gives two characters and "==", one of two bytes gives three and
        // "=".
        out.push_back(i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kBase64[n & 63] : '=');
    }
    return out;
}

std::optional<Replay> replayFromText(const std::string& text, std::string& error) {
    // The estimate counts padding as data, up to two bytes too many, so the cap gets 2 to spare
    // here and decodeReplay applies the exact one.
    if (text.size() % 4 != 0 || text.size() / 4 * 3 > Replay::kMaxBytes + 2) {
        error = text.size() % 4 ? "replay text is truncated" : "replay text is over the cap";
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Padding is counted in the last group alone; an '=' in an earlier group gets -1 from
        // base64Value and is refused.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        // Refuses a last group such as "AB=C", where a character follows the '='.
        if (pad == 1 && text[i + 2] == '=') {
            error = "replay text is not base64";
            return std::nullopt;
        }
        uint32_t n = 0;
        for (int j = 0; j < 4; ++j) {
            const int v = j >= 4 - pad ? 0 : base64Value(text[i + static_cast<size_t>(j)]);
            if (v < 0) {
                error = "replay text is not base64";
                return std::nullopt;
            }
            n = (n << 6) | static_cast<uint32_t>(v);
        }
        bytes.push_back(static_cast<char>((n >> 16) & 0xff));
        if (pad < 2) bytes.push_back(static_cast<char>((n >> 8) & 0xff));
        if (pad < 1) bytes.push_back(static_cast<char>(n & 0xff));
    }
    // An empty text gets this far with no bytes and is refused there as not a replay.
    return decodeReplay(bytes, error);
}

}  // namespace volley

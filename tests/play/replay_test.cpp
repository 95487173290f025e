// Every game keeps a replay that the same play code plays back to the same board, turn
// by turn; the reader takes only what the writer could have written.
#include <cmath>
#include <sstream>

#include "PlayWorld.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/store/MemoryStore.h"
#include "play/Replay.h"
#include "play/ReplayRecorder.h"
#include "play_ui/ButtonRocket.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/replay/Playback.h"

namespace testing_support {
namespace {

using volley::Replay;
using Kind = volley::Replay::Kind;

// A short game: two turns, the second recalled and fast-forwarded, a rocket and a
// continue, then the end.
Replay sample() {
    Replay r;
    r.seed = 0x1234567890abcdefull;
    r.draws = 4242;
    r.skin = 3;
    r.inputs = {{Kind::Shot, 30, Replay::aimBits(12.5f)},
                {Kind::Check, 200, 0xdeadbeef},
                {Kind::Rocket, 240, 4},
                {Kind::Shot, 260, Replay::aimBits(-82.9f)},
                {Kind::FastForward, 460},
                {Kind::Recall, 500},
                {Kind::Check, 560, 7},
                {Kind::Continue, 900},
                {Kind::End, 1400, 1234, 3}};
    return r;
}

std::optional<Replay> decode(const std::string& bytes) {
    std::string error;
    return volley::decodeReplay(bytes, error);
}

void swapKeepingSteps(Replay& r, size_t a, size_t b) {
    std::swap(r.inputs[a], r.inputs[b]);
    std::swap(r.inputs[a].step, r.inputs[b].step);
}

std::string refusal(const Replay& r) {
    std::string error;
    EXPECT_FALSE(volley::decodeReplay(volley::encodeReplay(r), error)) << "taken";
    return error;
}

TEST(ReplayFormat, RoundTripsBitExactInBytesAndText) {
    const Replay r = sample();
    const std::string bytes = volley::encodeReplay(r);
    ASSERT_EQ(decode(bytes), r);
    std::string error;
    EXPECT_EQ(volley::replayFromText(volley::replayToText(r), error), r) << error;
    // The aim comes back to the bit, not rounded.
    EXPECT_EQ(decode(bytes)->inputs[3].value, Replay::aimBits(-82.9f));
}

TEST(ReplayFormat, RefusesTruncatedOversizedAndEditedBytes) {
    const std::string bytes = volley::encodeReplay(sample());
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(decode(bytes.substr(0, n))) << "cut at " << n;
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::string edited = bytes;
        edited[i] = static_cast<char>(edited[i] ^ 0x01);
        EXPECT_FALSE(decode(edited)) << "byte " << i;
    }
    std::string error;
    EXPECT_FALSE(volley::decodeReplay(std::string(Replay::kMaxBytes + 1, 'V'), error));
    EXPECT_NE(error.find("cap"), std::string::npos) << error;
    EXPECT_FALSE(volley::replayFromText(volley::replayToText(sample()).substr(4), error));
    EXPECT_FALSE(volley::replayFromText("VlJQTA=!", error));
}

// What no game gives, written with a good checksum: refused with the reason.
TEST(ReplayFormat, RefusesInputsNoGameGives) {
    struct Case {
        const char* name;
        void (*edit)(Replay&);
        const char* reason;
    };
    const Case cases[] = {
        {"reordered: check before its shot", [](Replay& r) { swapKeepingSteps(r, 0, 1); }, "no shot"},
        {"reordered: steps going back", [](Replay& r) { std::swap(r.inputs[0], r.inputs[1]); }, "step"},
        {"two shots in a turn", [](Replay& r) { r.inputs[1] = {Kind::Shot, 200, Replay::aimBits(1)}; },
         "second shot"},
        {"recall with no volley", [](Replay& r) { r.inputs[2].kind = Kind::Recall; }, "no volley"},
        {"end not last", [](Replay& r) { swapKeepingSteps(r, 7, 8); }, "after the end"},
        {"no end", [](Replay& r) { r.inputs.pop_back(); }, "no end"},
        {"end on another turn", [](Replay& r) { r.inputs.back().turn = 9; }, "turn"},
        {"aim past the launcher's range", [](Replay& r) { r.inputs[0].value = Replay::aimBits(83.5f); }, "range"},
        {"aim not a number", [](Replay& r) { r.inputs[0].value = Replay::aimBits(std::nanf("")); }, "range"},
        {"rocket column off the board", [](Replay& r) { r.inputs[2].value = 7; }, "column"},
        {"another rules version", [](Replay& r) { r.rules = Replay::kRulesVersion + 1; }, "rules version"},
    };
    for (const Case& c : cases) {
        Replay r = sample();
        c.edit(r);
        const std::string error = refusal(r);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

class ReplayPlayback : public PlayWorld {
protected:
    void SetUp() override { volley::registerGame(engine()); }
    // The bot's game, as the result screen kept it.
    Replay botGame(uint64_t seed, volley::AutoplayOptions options, int gems = 0) {
        freshPlayer(seed);
        volley::GameData::Gem(gems);
        std::ostringstream out;
        EXPECT_EQ(volley::runAutoplay(engine(), 1, out, options), 0);
        line = out.str();
        std::string error;
        auto r = volley::replayFromText(volley::GameData::ReplayLast(), error);
        EXPECT_TRUE(r) << error;
        EXPECT_EQ(volley::GameData::ReplayBest(), volley::GameData::ReplayLast());
        return r.value_or(Replay{});
    }
    static int count(const Replay& r, Kind kind) {
        int n = 0;
        for (const auto& in : r.inputs) n += in.kind == kind;
        return n;
    }
    std::string line;
};

std::string describe(const Replay::Input& in) {
    return std::to_string(static_cast<int>(in.kind)) + " at step " + std::to_string(in.step) + " frame " +
           std::to_string(in.frame) + " value " + std::to_string(in.value);
}

// The result screen ends a game after its frame's steps, a playback as the next frame
// begins: the end's frame is the only thing that may differ.
std::string firstDifference(const Replay& a, const Replay& b) {
    for (size_t i = 0; i < std::max(a.inputs.size(), b.inputs.size()); ++i) {
        if (i >= a.inputs.size() || i >= b.inputs.size()) return "input " + std::to_string(i) + " missing";
        Replay::Input x = a.inputs[i];
        if (x.kind == Kind::End) x.frame = b.inputs[i].frame;
        if (!(x == b.inputs[i]))
            return "input " + std::to_string(i) + ": " + describe(a.inputs[i]) + " vs " + describe(b.inputs[i]);
    }
    return "";
}

int field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size() + 2));
}

TEST_F(ReplayPlayback, BotGamesOfEveryKindPlayBackToTheSameChecksAndScore) {
    struct Case {
        const char* name;
        volley::AutoplayOptions options;
        int gems;
        Kind needs;
    };
    const Case cases[] = {
        {"plain, fast-forwarded", {}, 0, Kind::FastForward},
        {"with continues", {true}, 2, Kind::Continue},
        {"recalled", {false, true}, 0, Kind::Recall},
        {"at 0.1 s hitches", {false, false, 0.1f}, 0, Kind::Shot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Replay r = botGame(5, c.options, c.gems);
        ASSERT_TRUE(r.finished());
        EXPECT_GT(count(r, c.needs), 0);
        EXPECT_EQ(static_cast<int>(r.inputs.back().value), field(line, "score"));
        EXPECT_EQ(r.inputs.back().turn, field(line, "turn"));
        const volley::PlaybackReport p = volley::playReplay(engine(), r);
        EXPECT_TRUE(p.outcome.matches()) << p.outcome.error << " diverged at " << p.outcome.divergedTurn;
        EXPECT_EQ(p.outcome.score, field(line, "score"));
        EXPECT_EQ(p.outcome.turn, field(line, "turn"));
        EXPECT_EQ(p.outcome.checks, r.turns());
        // Playing back records the same game again, check for check.
        std::vector<uint32_t> a, b;
        for (const auto& in : r.inputs)
            if (in.kind == Kind::Check) a.push_back(in.value);
        for (const auto& in : p.again.inputs)
            if (in.kind == Kind::Check) b.push_back(in.value);
        EXPECT_EQ(b, a);
        // Frames paced alike give every input in the frame it came: the same game,
        // input for input.
        if (c.options.volleyFrame == 0) {
            EXPECT_EQ(firstDifference(p.again, r), "");
        }
    }
}

// Played back in the engine that played it, right after its result screen, whose
// camera flashes draw random numbers until the next scene is loaded.
TEST_F(ReplayPlayback, GamesPlayBackRightAfterTheirResultScreen) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const Replay r = botGame(seed, {});
        const volley::PlaybackReport p = volley::playReplay(engine(), r);
        EXPECT_TRUE(p.outcome.matches()) << "seed " << seed << ": " << p.outcome.error << " diverged at "
                                         << p.outcome.divergedTurn;
    }
}

// Games that go on with gems run longest, through lucky shows whose camera flashes
// are timed by frames. Recorded at any frame pacing, each plays back on the headless
// 1/60 s frames to the same checks, turn by turn. The cases split the games so that
// each stays short in the sanitizer build.
struct PacingCase {
    const char* name;
    float volleyFrame;  // 0: 1/60 s throughout
    uint64_t firstSeed, lastSeed;
    friend void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }
};

class ContinuedGames : public ReplayPlayback, public ::testing::WithParamInterface<PacingCase> {};

TEST_P(ContinuedGames, PlayBackWhateverTheirFramePacing) {
    const PacingCase& c = GetParam();
    for (uint64_t seed = c.firstSeed; seed <= c.lastSeed; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Replay r = botGame(seed, {true, false, c.volleyFrame}, 3);
        ASSERT_TRUE(r.finished());
        const volley::PlaybackReport p = volley::playReplay(engine(), r);
        EXPECT_TRUE(p.outcome.matches()) << p.outcome.error << " diverged at " << p.outcome.divergedTurn;
        EXPECT_EQ(p.outcome.score, field(line, "score"));
        EXPECT_EQ(p.outcome.checks, r.turns());
    }
}

// The twenty at 1/60 s are fast-forwarded up to 3x in their long volleys.
INSTANTIATE_TEST_SUITE_P(Pacings, ContinuedGames,
                         ::testing::Values(PacingCase{"Frames60Seeds1To10", 0, 1, 10},
                                           PacingCase{"Frames60Seeds11To20", 0, 11, 20},
                                           PacingCase{"Hitches100ms", 0.1f, 1, 6},
                                           PacingCase{"Frames50ms", 0.05f, 1, 6}),
                         [](const ::testing::TestParamInfo<PacingCase>& i) { return std::string(i.param.name); });

TEST_F(ReplayPlayback, ARocketGamePlaysBack) {
    freshPlayer(11);
    ASSERT_TRUE(engine().scenes().loadScene("3_Play"));
    ASSERT_TRUE(untilReady(5));
    auto* recorder = volley::ReplayRecorder::of();
    ASSERT_NE(recorder, nullptr);
    int rockets = 0;
    for (int turn = 0; turn < 400 && !game().isGameOver; ++turn) {
        if (!untilReady(20)) break;
        volley::ButtonRocket* rocket = game()._ButtonRocket;
        if (rocket && rocket->isRocketReady) {
            rocket->Click_Rocket();
            rocket->Click_Rocket_Area(turn % 7);
            ++rockets;
            frames(1);
        }
        const float aim = volley::chooseAim(engine()).value_or(0);
        fire(aim);
        for (int i = 0; i < 60 * 60 && !game().isGameOver && game().IsLock(); ++i) frames(1);
    }
    ASSERT_TRUE(game().isGameOver);
    ASSERT_GT(rockets, 0);
    frames(30);
    volley::PlayManager* pm = volley::PlayManager::Instance();
    ASSERT_TRUE(recorder->EndGame(pm->score, pm->turn));
    const Replay r = recorder->game();
    std::string error;
    ASSERT_TRUE(volley::decodeReplay(volley::encodeReplay(r), error)) << error;
    EXPECT_EQ(count(r, Kind::Rocket), rockets);
    const volley::PlaybackReport p = volley::playReplay(engine(), r);
    EXPECT_TRUE(p.outcome.matches()) << p.outcome.error << " diverged at " << p.outcome.divergedTurn;
    EXPECT_EQ(p.outcome.score, pm->score);
}

TEST_F(ReplayPlayback, AnAimOneUnitInTheLastPlaceOffDivergesAtItsTurn) {
    const Replay r = botGame(5, {});
    ASSERT_GT(r.turns(), 6);
    // The shot of the sixth turn.
    Replay edited = r;
    int turn = r.startTurn, shots = 0;
    for (auto& in : edited.inputs) {
        if (in.kind == Kind::Check) ++turn;
        if (in.kind == Kind::Shot && ++shots == 6) {
            in.value = Replay::aimBits(std::nextafter(Replay::aimOf(in.value), 100.0f));
            break;
        }
    }
    const volley::PlaybackReport p = volley::playReplay(engine(), edited);
    EXPECT_FALSE(p.outcome.matches());
    EXPECT_EQ(p.outcome.divergedTurn, turn);
}

}  // namespace
}  // namespace testing_support

/*
 * Records bot games and plays replays back through the real game, reporting whether the playback
 * matched. `runReplay` turns a file or a kept game into a `Replay` and hands it to `playReplay`,
 * which steps the engine frame by frame while the engine's `ReplayRecorder` feeds the inputs and
 * judges the outcome. `playReplay` swaps the engine's store for an empty one, so anything wanted
 * from the player's own store must be read before it runs.
 */
#include "tools/replay/Playback.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "app/Services.h"
#include "assets/GameAssets.h"
#include "platform/backend/headless/HeadlessRenderer.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/io/TextFile.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/MemoryStore.h"
#include "tools/flight/FlightLog.h"

namespace volley {

namespace {

// Past the recorded end, what a diverged game may still take to end on its own.
constexpr int64_t kGraceFrames = 60 * 60;

// Inputs are taken to be in step order, so the last one marks the replay's length; a replay
// without inputs counts as 0.
int64_t lastStep(const Replay& replay) { return replay.inputs.empty() ? 0 : replay.inputs.back().step; }

}  // namespace

std::unique_ptr<engine::Engine> makePlaybackEngine() {
    // Switched off before the engine exists, so lines logged during its setup are kept back too.
    // The switch is global and is not turned back on here.
    engine::Log::setStderrEnabled(false);
    auto e = std::make_unique<engine::Engine>(1);
    e->addSubsystem<engine::RenderSystem>(
        std::make_unique<engine::HeadlessRenderer>(e->app().displayWidth, e->app().displayHeight));
    addEngineServices(*e, {false, "complete"});
    registerGame(*e);
    return e;
}

std::optional<RecordedGame> recordBotGame(uint64_t seed, const AutoplayOptions& options, int gems) {
    SurveyGame g = makeSurveyGame(seed);
    if (gems) GameData::Gem(gems);
    std::ostringstream out;
    if (runAutoplay(*g.engine, 1, out, options) != 0) return std::nullopt;
    std::string error;
    // Reads the game back from the text kept in the store, so a recording that does not survive
    // being stored is turned down here.
    std::optional<Replay> replay = replayFromText(GameData::ReplayLast(), error);
    if (!replay || !replay->finished()) return std::nullopt;
    // A finished replay's last input is its end mark: its value is the final score and its turn
    // the final turn.
    const Replay::Input end = replay->inputs.back();
    return RecordedGame{std::move(g.engine), std::move(*replay), end.value, end.turn};
}

PlaybackReport playReplay(engine::Engine& engine, const Replay& replay, std::chrono::steady_clock::duration limit) {
    PlaybackReport report;
    auto* recorder = engine.subsystem<ReplayRecorder>();
    if (!recorder) {
        report.outcome.error = "the game is not registered";
        return report;
    }
    const auto start = std::chrono::steady_clock::now();
    // Must come before the playback starts, so that the game begins with the empty player rather
    // than the one whose store the engine held.
    engine.setStore(std::make_unique<engine::MemoryStore>());
    recorder->PlayInScene(replay);
    // Steps run 50 a second and frames 60, at any speed at least as many frames.
    const int64_t most = (lastStep(replay) * 6) / 5 + kGraceFrames;
    const auto deadline = start + limit;
    // The frame cap stops a diverged game that would never end: a last step of 3000 allows 3600
    // frames plus 3600 of grace, 7200 in all. The wall clock is a second, optional bound.
    while (!recorder->outcome().over && report.frames < most) {
        engine.frame(1.0f / 60.0f);
        ++report.frames;
        // A second of play at a time: the clock costs nothing next to the frames.
        if (limit.count() > 0 && report.frames % 60 == 0 && std::chrono::steady_clock::now() > deadline) {
            report.timedOut = true;
            break;
        }
    }
    // Covers both ways of leaving the loop early, so the recorder has a reason to put in the
    // outcome before it is read.
    if (!recorder->outcome().over)
        recorder->Abandon(report.timedOut ? "the playback ran past its time limit"
                                          : "the game did not reach the replay's end");
    // The outcome and the re-recorded game are copied out before playback stops, so the report
    // does not depend on what the recorder keeps afterwards.
    report.outcome = recorder->outcome();
    report.again = recorder->game();
    recorder->StopPlayback();
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return report;
}

int runReplay(engine::Engine& engine, const std::string& what, std::ostream& out) {
    const std::string& path = what;
    std::string bytes;
    if (what == "best" || what == "last") {
        // Read now because `playReplay` replaces the store that holds these games.
        bytes = what == "best" ? GameData::ReplayBest() : GameData::ReplayLast();
        if (bytes.empty()) {
            std::fprintf(stderr, "volley: the player has no %s game kept\n", what.c_str());
            return 2;
        }
    } else {
        // The size cap allows four characters for every three bytes of the largest replay, with 8
        // to spare for rounding and a line end: for a maximum of 100 bytes it would be 33 × 4 + 8
        // = 140.
        auto file = engine::readTextFile(path, Replay::kMaxBytes / 3 * 4 + 8);
        if (!file.ok()) {
            std::fprintf(stderr, "volley: cannot read replay %s: %s\n", path.c_str(), file.error().c_str());
            return 2;
        }
        bytes = file.value();
    }
    std::string error;
    std::optional<Replay> replay;
    // Searching backwards from position 0 tests just the start of the data. Binary replays are
    // left untrimmed, since a trailing newline or space byte may be data; text loses the line end
    // an editor or shell adds.
    if (bytes.rfind("VRPL", 0) == 0) {
        replay = decodeReplay(bytes, error);
    } else {
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r' || bytes.back() == ' ')) bytes.pop_back();
        replay = replayFromText(bytes, error);
    }
    if (!replay) {
        std::fprintf(stderr, "volley: replay %s refused: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // Runs without a wall clock limit, so the frame cap alone ends a playback that strays.
    const PlaybackReport r = playReplay(engine, *replay);
    // Encoded afresh, so the size printed is that of the binary form even when the replay was read
    // as text.
    const size_t size = encodeReplay(*replay).size();
    const int turns = replay->turns();
    char perTurn[32];
    std::snprintf(perTurn, sizeof perTurn, "%.1f", turns > 0 ? static_cast<double>(size) / turns : 0.0);
    out << "replay score=" << r.outcome.score << " turn=" << r.outcome.turn << " checks=" << r.outcome.checks
        << " diverged_turn=" << r.outcome.divergedTurn << " bytes=" << size << " bytes_per_turn=" << perTurn
        << " frames=" << r.frames << " playback_seconds=" << r.wallSeconds << "\n";
    if (!r.outcome.error.empty()) out << "replay diverged: " << r.outcome.error << "\n";
    out.flush();
    return r.outcome.matches() ? 0 : 1;
}

}  // namespace volley

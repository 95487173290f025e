#include "tools/replay/Playback.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/Data.h"
#include "app/GameData.h"
#include "app/PlayManager.h"
#include "platform/core/Engine.h"
#include "platform/io/TextFile.h"
#include "platform/store/MemoryStore.h"

namespace volley {

namespace {

// Past the recorded end, what a diverged game may still take to end on its own.
constexpr int64_t kGraceFrames = 60 * 60;

int64_t lastStep(const Replay& replay) { return replay.inputs.empty() ? 0 : replay.inputs.back().step; }

}  // namespace

PlaybackReport playReplay(engine::Engine& engine, const Replay& replay) {
    PlaybackReport report;
    auto* recorder = engine.subsystem<ReplayRecorder>();
    if (!recorder) {
        report.outcome.error = "the game is not registered";
        return report;
    }
    const auto start = std::chrono::steady_clock::now();
    engine.setStore(std::make_unique<engine::MemoryStore>());
    recorder->PlayInScene(replay);
    // Steps run 50 a second and frames 60, at any speed at least as many frames.
    const int64_t most = (lastStep(replay) * 6) / 5 + kGraceFrames;
    while (!recorder->outcome().over && report.frames < most) {
        engine.frame(1.0f / 60.0f);
        ++report.frames;
    }
    if (!recorder->outcome().over) recorder->Abandon("the game did not reach the replay's end");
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
        bytes = what == "best" ? GameData::ReplayBest() : GameData::ReplayLast();
        if (bytes.empty()) {
            std::fprintf(stderr, "volley: the player has no %s game kept\n", what.c_str());
            return 2;
        }
    } else {
        auto file = engine::readTextFile(path, Replay::kMaxBytes / 3 * 4 + 8);
        if (!file.ok()) {
            std::fprintf(stderr, "volley: cannot read replay %s: %s\n", path.c_str(), file.error().c_str());
            return 2;
        }
        bytes = file.value();
    }
    std::string error;
    std::optional<Replay> replay;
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
    const PlaybackReport r = playReplay(engine, *replay);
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

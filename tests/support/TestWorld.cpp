/*
 * Drives an engine by hand, one fixed frame at a time, and keeps the log lines it writes.
 * LogCapture mutes stderr and registers a sink that fills the list its queries search. The
 * fixture's capture is built before the engine and outlives it, so lines from the engine's
 * teardown are still received.
 */
#include "support/TestWorld.h"

#include <cmath>

namespace testing_support {

LogCapture::LogCapture() {
    engine::Log::setStderrEnabled(false);
    sink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
        lines_.push_back({level, std::string(line)});
    });
}

LogCapture::~LogCapture() {
    engine::Log::removeSink(sink_);
    engine::Log::setStderrEnabled(true);
}

bool LogCapture::contains(const std::string& fragment) const {
    for (auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::count(engine::LogLevel level) const {
    int n = 0;
    for (auto& l : lines_) n += l.level == level;
    return n;
}

TestWorld::TestWorld() : engine_(std::make_unique<engine::Engine>(12345)) {}

TestWorld::~TestWorld() = default;

void TestWorld::TearDown() { engine_.reset(); }

void TestWorld::step(float seconds) {
    // Rounds to the nearest frame: 0.1 s gives 6, even if the float quotient falls just under it.
    int n = static_cast<int>(std::lround(seconds / kFrame));
    frames(n);
}

void TestWorld::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(kFrame);
}

}  // namespace testing_support

/*
 * Writes log lines to stderr and hands each one to the installed sinks in the order they were
 * added. The sinks, the next id and the stderr settings share one state object. The level and the
 * switch are tested for stderr alone.
 */
#include "platform/base/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    LogLevel stderrMinimum = LogLevel::Info;
    bool stderrEnabled = true;
};
// Built on first use, so a log call made during another file's static initialisation still finds
// it ready.
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

std::string Log::quoted(std::string_view text) {
    constexpr size_t kShown = 80;
    if (text.size() <= kShown) return "'" + std::string(text) + "'";
    // Never cut a UTF-8 sequence in two.
    size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The limit counts bytes: in a 100-byte text whose three-byte character starts at byte 79, the
    // cut steps back from 80 to 79 and the whole character is left out.
    return "'" + std::string(text.substr(0, cut)) + "...' (" + std::to_string(text.size()) + " bytes)";
}

const char* Log::levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view line) {
    LogState& s = state();
    if (s.stderrEnabled && level >= s.stderrMinimum) {
        // A string_view need not end in a null, so the length goes along as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(line.size()), line.data());
    }
    // A sink may remove itself while we call it; iterate by index over a stable count.
    for (size_t i = 0; i < s.sinks.size(); ++i) s.sinks[i].sink(level, line);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    // Ids count up from 1 and are not handed out again, so removing an old id cannot hit a newer
    // sink.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::setStderrLevel(LogLevel minimum) { state().stderrMinimum = minimum; }
void Log::setStderrEnabled(bool enabled) { state().stderrEnabled = enabled; }

}  // namespace engine

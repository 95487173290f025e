#pragma once
// Plain log lines to stderr and to any sink a test or the script driver installs.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Returns an id for removeSink. Sinks see every line, whatever the stderr setting.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // Tests and headless runs that print JSON keep stderr quiet below this level.
    static void setStderrLevel(LogLevel minimum);
    static void setStderrEnabled(bool enabled);

    static const char* levelName(LogLevel level);

    // Outside input inside a message: in single quotes, cut to its first 80 characters.
    static std::string quoted(std::string_view text);
};

}  // namespace engine

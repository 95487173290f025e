#pragma once
// Runs a script against the real game, a command at a time between frames.
// Screen coordinates in scripts and dumps are picture pixels: origin top left.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "tools/driver/Script.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace volley {

// How the driver sees the scene; the app fills these in from the UI and renderer.
struct SceneInspector {
    // Screen rectangle of an object in picture pixels; false when it has none.
    std::function<bool(engine::SceneObject&, engine::Rect&)> screenRect;
    std::function<std::optional<std::string>(engine::SceneObject&)> text;
    std::function<float(engine::SceneObject&)> alpha;
    // Sound names played since the last call.
    std::function<std::vector<std::string>()> drainSounds;
    // Saves a picture of the next drawn frame; false on failure.
    std::function<bool(const std::string& path)> shot;
};

class ScriptDriver {
public:
    // A game command: called once a frame until it returns true (done). It may set
    // `error` to stop the script.
    using Step = std::function<bool(std::string& error)>;
    using CommandFactory = std::function<Step(const ScriptCommand&)>;

    ScriptDriver(engine::Engine& engine, SceneInspector inspector, std::ostream& out);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    void addCommand(const std::string& verb, CommandFactory factory);
    std::vector<std::string> extraVerbs() const;

    // Parses the script; false (and error()) when it is not valid.
    bool load(std::string_view scriptText);
    // Called after every frame; false once the script has ended or failed.
    bool afterFrame();
    int exitCode() const { return error_.empty() ? 0 : 2; }
    const std::vector<ScriptCommand>& commands() const { return commands_; }
    const std::string& error() const { return error_; }

    // The dump line, also used by tests.
    std::string dumpJson();
    // Finds the active object of that name (UI or world), scene first.
    engine::SceneObject* findActive(const std::string& name) const;

private:
    bool startCommand(const ScriptCommand& c);
    bool fail(const ScriptCommand& c, const std::string& why);
    void demandNext();
    void pointer(int kind, engine::Vec2 picturePx);

    engine::Engine& engine_;
    SceneInspector inspector_;
    std::ostream& out_;
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;
    Step running_;  // the multi-frame command under way
    double waitDue_ = -1;  // game time a running wait ends at; -1 for other commands
    std::vector<std::pair<std::string, CommandFactory>> extra_;
    std::string error_;
    bool done_ = false;
    int logSink_ = 0;
    std::vector<std::string> logLines_;
};

}  // namespace volley

/*
 * Plays a parsed script against a running engine. load() fills the command list, then afterFrame()
 * polls the command under way and, once that is done, starts the following ones until one needs
 * more frames. startCommand() either does its work at once or leaves a step function in running_,
 * and a filled running_ is how afterFrame() knows to come back. Before returning with a command
 * still under way, it tells the engine when the next frame is wanted. dumpJson() reports the
 * game's state together with the log lines gathered since the dump before.
 */
#include "tools/driver/ScriptDriver.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/GameData.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"
#include "platform/io/Json.h"
#include "platform/store/KeyValueStore.h"

namespace volley {

using engine::Engine;
using engine::PointerEvent;
using engine::SceneObject;
using engine::Vec2;

namespace {
// The parser has checked every number already.
double number(const std::string& s) {
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
// Relies on the parser's 32-bit range check: on overflow from_chars would leave v at 0.
int wholeNumber(const std::string& s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
constexpr double kDefaultSceneTimeout = 30.0;
constexpr float kDefaultDragSeconds = 0.2f;

// An inactive or destroyed object hides its whole subtree. Parents are visited before their
// children.
template <class F> void walkActive(SceneObject& o, F&& f) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    f(o);
    for (size_t i = 0; i < o.childCount(); ++i) walkActive(*o.child(i), f);
}
}  // namespace

ScriptDriver::ScriptDriver(Engine& engine, SceneInspector inspector, std::ostream& out)
    : engine_(engine), inspector_(std::move(inspector)), out_(out) {
    // The sink captures `this`, so it must not outlive the driver; the destructor removes it, and
    // copying is disabled.
    logSink_ = engine::Log::addSink([this](engine::LogLevel level, std::string_view line) {
        logLines_.push_back(std::string(engine::Log::levelName(level)) + ": " + std::string(line));
    });
}

ScriptDriver::~ScriptDriver() { engine::Log::removeSink(logSink_); }

// Register commands before load(): the parser accepts just the extra verbs known at that moment.
void ScriptDriver::addCommand(const std::string& verb, CommandFactory factory) {
    extra_.emplace_back(verb, std::move(factory));
}

std::vector<std::string> ScriptDriver::extraVerbs() const {
    std::vector<std::string> v;
    for (auto& [verb, f] : extra_) v.push_back(verb);
    return v;
}

// A script that does not parse leaves the earlier command list and position untouched.
bool ScriptDriver::load(std::string_view scriptText) {
    ScriptParse p = parseScript(scriptText, extraVerbs());
    if (!p.error.empty()) {
        error_ = p.error;
        return false;
    }
    commands_ = std::move(p.commands);
    next_ = 0;
    return true;
}

// Returns false so that startCommand() and afterFrame() can pass it straight on. The stored error
// also turns exitCode() into 2.
bool ScriptDriver::fail(const ScriptCommand& c, const std::string& why) {
    error_ = "line " + std::to_string(c.line) + " (" + c.verb + "): " + why;
    done_ = true;
    return false;
}

void ScriptDriver::pointer(int kind, Vec2 px) {
    // Scripts speak picture pixels, as a window's pointer does: the same mapping, and a
    // press beside the frame is dropped as a player's is.
    engine::pointerAtPicture(engine_.app(), engine_.pointer(), static_cast<PointerEvent::Kind>(kind), px);
}

SceneObject* ScriptDriver::findActive(const std::string& name) const {
    return engine_.findObject(name);
}

bool ScriptDriver::afterFrame() {
    if (done_) return false;
    if (running_) {
        std::string err;
        bool finished = running_(err);
        // Checked before `finished`, so a step that reports an error fails the script even if it
        // also returns true. next_ already points past the running command, hence the -1.
        if (!err.empty()) return fail(commands_[next_ - 1], err);
        if (!finished) {
            demandNext();
            return true;
        }
        // Must be emptied before the loop, which takes a filled running_ to mean that the command
        // it just started needs more frames.
        running_ = {};
    }
    // Commands that finish at once run back to back within this frame.
    while (!done_ && next_ < commands_.size()) {
        const ScriptCommand& c = commands_[next_++];
        // Cleared before each start, so that a due time left by an earlier wait cannot delay the
        // frames of another command.
        waitDue_ = -1;
        // False means either quit, which leaves the error empty, or a failure.
        if (!startCommand(c)) return false;
        if (running_) {
            demandNext();
            return true;
        }
    }
    done_ = true;
    return false;
}

// A wait needs the next frame only when its time comes; other commands step each frame.
void ScriptDriver::demandNext() {
    const engine::TimeState& t = engine_.timeState();
    // With a wait due at 12.5 and game time at 10, 2.5 is passed on.
    if (waitDue_ >= 0)
        engine_.demand().withinGameTime(waitDue_ - t.time, t.timeScale);
    else
        engine_.demand().nextFrame();
}

bool ScriptDriver::startCommand(const ScriptCommand& c) {
    const auto& a = c.args;
    engine::TimeState& t = engine_.timeState();
    if (c.verb == "quit") {
        done_ = true;
        return false;
    }
    if (c.verb == "wait") {
        // The due time is fixed when the command starts. The step is first polled after the next
        // frame, so even a wait of 0 lasts one frame.
        double due = t.time + number(a[0]);
        waitDue_ = due;
        running_ = [this, due](std::string&) { return engine_.timeState().time >= due; };
    } else if (c.verb == "frames") {
        // The counter is shared because the step is a copyable function that must keep its count
        // between calls. It is lowered before the test: 3 ends on the third poll, while 0 and 1
        // both end on the first.
        auto left = std::make_shared<long>(std::lround(number(a[0])));
        running_ = [left](std::string&) { return --*left <= 0; };
    } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
        int kind = c.verb == "down" ? 0 : c.verb == "move" ? 1 : 2;
        pointer(kind, {static_cast<float>(number(a[0])), static_cast<float>(number(a[1]))});
    } else if (c.verb == "tap") {
        Vec2 at;
        if (a.size() == 2) {
            at = {static_cast<float>(number(a[0])), static_cast<float>(number(a[1]))};
        } else {
            SceneObject* o = findActive(a[0]);
            if (!o) return fail(c, "no active object named '" + a[0] + "'");
            engine::Rect r;
            if (!inspector_.screenRect || !inspector_.screenRect(*o, r))
                return fail(c, engine::Log::quoted(a[0]) + " has no place on the screen");
            // Aims at the centre: x 100 and width 40 give 120.
            at = {r.x + r.w / 2, r.y + r.h / 2};
        }
        // Down now, up on the next frame: a click is two events on one target.
        pointer(0, at);
        running_ = [this, at](std::string&) {
            pointer(2, at);
            return true;
        };
    } else if (c.verb == "drag") {
        Vec2 from{static_cast<float>(number(a[0])), static_cast<float>(number(a[1]))};
        Vec2 to{static_cast<float>(number(a[2])), static_cast<float>(number(a[3]))};
        float seconds = a.size() > 4 ? static_cast<float>(number(a[4])) : kDefaultDragSeconds;
        // Counts frames, taking 60 to a second: the default 0.2 s gives 12 steps whatever the real
        // frame rate. At least one step keeps the division below valid when the time is 0.
        long steps = std::max(1L, std::lround(seconds * 60.0f));
        pointer(0, from);
        auto i = std::make_shared<long>(0);
        running_ = [this, from, to, steps, i](std::string&) {
            ++*i;
            // Step 3 of 12 gives k = 0.25, a quarter of the way from start to end.
            float k = static_cast<float>(*i) / static_cast<float>(steps);
            Vec2 p = from + (to - from) * std::min(k, 1.0f);
            if (*i < steps) {
                pointer(1, p);
                return false;
            }
            // The last step moves to the exact end point before letting go, so rounding in k
            // cannot shift where the drag ends.
            pointer(1, to);
            pointer(2, to);
            return true;
        };
    } else if (c.verb == "key") {
        // Pressed and let go as a window's key is; the next frame takes the press and
        // holds it, and the command ends after that frame.
        engine_.app().backKeyEvents.push_back(true);
        engine_.app().backKeyEvents.push_back(false);
        running_ = [](std::string&) { return true; };
    } else if (c.verb == "type") {
        // Typed text is appended to what is already waiting, and is refused when no field is
        // active to take it.
        if (!engine_.textInput().active) return fail(c, "no input field is being edited");
        engine_.textInput().typed += a[0];
    } else if (c.verb == "set") {
        engine::KeyValueStore& s = engine_.store();
        if (a[1] == "int") s.setInt(a[0], wholeNumber(a[2]));
        else if (a[1] == "float") s.setFloat(a[0], static_cast<float>(number(a[2])));
        else s.setString(a[0], a[2]);
    } else if (c.verb == "until-scene") {
        std::string name = a[0];
        double timeout = a.size() > 1 ? number(a[1]) : kDefaultSceneTimeout;
        // The timeout runs on unscaled time, unlike wait, so a changed time scale does not stretch
        // or shorten it.
        double due = t.unscaledTime + timeout;
        running_ = [this, name, due, timeout](std::string& err) {
            // Tested before the timeout, so a scene that is ready on the very frame the time runs
            // out still counts. The name alone is not enough: loading must have ended too.
            if (engine_.scenes().activeSceneName() == name && !engine_.scenes().isLoading()) return true;
            if (engine_.timeState().unscaledTime >= due) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.1f", timeout);
                err = "scene " + engine::Log::quoted(name) + " did not come within " + buf + " s (now '" +
                      engine_.scenes().activeSceneName() + "')";
            }
            return false;
        };
    } else if (c.verb == "shot") {
        if (!inspector_.shot || !inspector_.shot(a[0])) return fail(c, "could not save a picture to " + a[0]);
    } else if (c.verb == "dump") {
        out_ << dumpJson() << std::endl;
    } else {
        // The first registration of a verb wins. The parser did not check these arguments, so the
        // factory does, and refuses them by returning an empty step.
        for (auto& [verb, factory] : extra_) {
            if (verb != c.verb) continue;
            running_ = factory(c);
            if (!running_) {
                std::string args;
                for (const std::string& arg : c.args) args += (args.empty() ? "" : " ") + arg;
                return fail(c, "bad arguments " + engine::Log::quoted(args));
            }
            return true;
        }
        return fail(c, "unknown command");
    }
    return true;
}

std::string ScriptDriver::dumpJson() {
    using nlohmann::json;
    json d;
    d["scene"] = engine_.scenes().activeSceneName();
    d["time"] = engine_.timeState().time;
    d["timeScale"] = engine_.timeState().timeScale;
    d["frames"] = engine_.timeState().frameCount;
    json store = json::object();
    for (const engine::StoreEntry& e : engine_.store().entries()) {
        // Compared by key before the value is looked at, so the secret stays out of the dump
        // whatever its stored type.
        if (e.key == GameData::kRankSecretKey) {
            store[e.key] = "(hidden)";  // a credential
            continue;
        }
        switch (e.type) {
            case engine::StoreType::Int: store[e.key] = e.intValue; break;
            case engine::StoreType::Float: store[e.key] = e.floatValue; break;
            case engine::StoreType::String: store[e.key] = e.stringValue; break;
        }
    }
    d["store"] = store;
    json objects = json::array();
    auto visit = [&](SceneObject& o) {
        json j;
        j["name"] = o.name();
        j["path"] = o.path();
        j["active"] = o.activeInHierarchy();
        // Inspector functions may be unset; the dump then falls back to null text, null rect and
        // an alpha of 1.
        auto text = inspector_.text ? inspector_.text(o) : std::nullopt;
        j["text"] = text ? json(*text) : json(nullptr);
        engine::Rect r;
        if (inspector_.screenRect && inspector_.screenRect(o, r)) j["rect"] = {r.x, r.y, r.w, r.h};
        else j["rect"] = nullptr;
        j["alpha"] = inspector_.alpha ? inspector_.alpha(o) : 1.0f;
        engine::Vec3 s = o.transform().lossyScale();
        j["scale"] = {s.x, s.y};
        objects.push_back(std::move(j));
    };
    // There may be no active scene, but the persistent one is walked regardless, after it.
    if (engine::Scene* scene = engine_.activeScene())
        for (size_t i = 0; i < scene->rootCount(); ++i) walkActive(*scene->root(i), visit);
    engine::Scene& persistent = engine_.persistentScene();
    for (size_t i = 0; i < persistent.rootCount(); ++i) walkActive(*persistent.root(i), visit);
    d["objects"] = std::move(objects);
    // Reading the sounds drains them, and the log is emptied below, so each dump covers the time
    // since the one before. An extra call to dumpJson() takes those entries away from the next.
    d["sounds"] = inspector_.drainSounds ? inspector_.drainSounds() : std::vector<std::string>{};
    d["log"] = logLines_;
    logLines_.clear();
    // Names, labels and log lines are outside text: a byte that is not UTF-8 must not end the run.
    return engine::dumpJson(d);
}

}  // namespace volley

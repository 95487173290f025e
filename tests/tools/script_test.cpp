// The script language and the driver's commands, run against a bare engine.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "support/TestWorld.h"
#include "tools/driver/Script.h"
#include "tools/driver/ScriptDriver.h"

using namespace engine;
using testing_support::TestWorld;
using volley::parseScript;
using volley::ScriptDriver;

// Checks the script parser on plain text and the driver by running whole scripts against a test
// world's engine. The parse tests compare commands, line numbers and exact error messages and need
// no engine. The driver tests go through the fixture's run, which loads a script, then alternates
// engine frames with the driver's step and gathers the pointer events that come out. They judge a
// script by those events, by the dump written to a string stream, by the exit code, or by how soon
// the driver asks for the next frame.
TEST(ScriptParse, AcceptsEveryCommandAndSkipsComments) {
    auto p = parseScript(
        "# a comment\n"
        "wait 0.5\nframes 3\ntap ClickPlay\ntap 100 200\ndown 1 2\nmove 3 4\nup 5 6\n"
        "drag 1 2 3 4\ndrag 1 2 3 4 0.5\nkey back\ntype \"hello there\"\nset Coin int 5\n"
        "until-scene 2_Home 10\nshot /tmp/a.png\ndump   # trailing comment\nquit\n\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 16u);
    // The quotes hold two words together as one argument and are not part of it.
    EXPECT_EQ(p.commands[10].args[0], "hello there");
    EXPECT_EQ(p.commands[14].verb, "dump");
    EXPECT_EQ(p.commands[14].line, 16);
}

TEST(ScriptParse, RejectsBadLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Messages are compared whole, so a change of wording or of a limit shows here. For int the
    // bounds are exact: 2147483648 is one past the largest value and must be refused, not wrapped.
    const Case cases[] = {
        {"wait 1\nfly 3\n", "line 2: unknown command 'fly'"},
        {"wait\n", "line 1: 'wait' takes 1 argument(s), got 0"},
        {"frames many\n", "line 1: 'frames' needs a whole number of frames from 0 to 5184000, got 'many'"},
        // Numbers that would never end a run, or wrap.
        {"frames inf\n", "line 1: 'frames' needs a whole number of frames from 0 to 5184000, got 'inf'"},
        {"frames nan\n", "line 1: 'frames' needs a whole number of frames from 0 to 5184000, got 'nan'"},
        {"frames 1e308\n", "line 1: 'frames' needs a whole number of frames from 0 to 5184000, got '1e308'"},
        {"frames 2.5\n", "line 1: 'frames' needs a whole number of frames from 0 to 5184000, got '2.5'"},
        {"wait nan\n", "line 1: 'wait' needs a number of seconds from 0 to 86400, got 'nan'"},
        {"wait inf\n", "line 1: 'wait' needs a number of seconds from 0 to 86400, got 'inf'"},
        {"wait -1\n", "line 1: 'wait' needs a number of seconds from 0 to 86400, got '-1'"},
        {"until-scene 2_Home nan\n", "line 1: 'until-scene' needs a number of seconds from 0 to 86400, got 'nan'"},
        {"down nan 5\n", "line 1: 'down' needs a finite number, got 'nan'"},
        {"drag 1 2 3 inf\n", "line 1: 'drag' needs a finite number, got 'inf'"},
        {"tap inf 3\n", "line 1: 'tap' takes a NAME or X Y in pixels"},
        {"set Coin int 1e10\n",
         "line 1: 'set' needs a whole number from -2147483648 to 2147483647 for int, got '1e10'"},
        {"set Coin int 2147483648\n",
         "line 1: 'set' needs a whole number from -2147483648 to 2147483647 for int, got '2147483648'"},
        {"tap 10 x\n", "line 1: 'tap' takes a NAME or X Y in pixels"},
        {"key home\n", "line 1: 'key' knows only 'back'"},
        {"set Coin bool 1\n", "line 1: 'set' needs int, float or string, got 'bool'"},
        {"set Coin int lots\n", "line 1: 'set' needs a whole number from -2147483648 to 2147483647 for int, got 'lots'"},
        {"set PlayerExp float lots\n", "line 1: 'set' needs a number for float, got 'lots'"},
        {"drag 1 2 3\n", "line 1: 'drag' takes 4 to 5 argument(s), got 3"},
    };
    for (const Case& c : cases) EXPECT_EQ(parseScript(c.text).error, c.error) << c.text;
    // The second argument names extra verbs the parser lets through; without it an unregistered
    // verb fails as 'fly' does above.
    EXPECT_EQ(parseScript("aim 30\n", {"aim"}).error, "") << "game commands are allowed when registered";
    // The bad text is quoted, but never more than 80 characters of it.
    const std::string longName(5000, 'x');
    EXPECT_EQ(parseScript(longName + "\n").error, "line 1: unknown command '" + std::string(80, 'x') + "...' (5000 bytes)");
}

TEST(ScriptParse, AByteOrderMarkIsNotPartOfTheFirstCommand) {
    // Were the three mark bytes kept, the first verb would not match 'wait'. The other lines show
    // what the number checks must still accept: the lowest int, and a whole number written with an
    // exponent.
    volley::ScriptParse p = parseScript("\xEF\xBB\xBFwait 1\nset Coin int -2147483648\nframes 1e3\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 3u);
    EXPECT_EQ(p.commands[0].verb, "wait");
}

namespace {
class Driver : public TestWorld {
protected:
    std::ostringstream out;
    // Grows over every run in a test, so a test that runs several scripts and looks at events has
    // to clear it between them.
    std::vector<PointerEvent> seen;

    // Steps the driver once before any frame, then once after each, until it says the script is
    // over. The frame limit keeps a script that never ends from hanging the test. The load check
    // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    int run(ScriptDriver& d, const std::string& script, int maxFrames = 10000) {
        EXPECT_TRUE(d.load(script)) << d.error();
        bool going = d.afterFrame();
        for (int i = 0; going && i < maxFrames; ++i) {
            frames(1);
            engine().pointer().drain([&](const PointerEvent& e) { seen.push_back(e); });
            going = d.afterFrame();
        }
        // Events queued by the last command reach the game on the next frame.
        engine().pointer().drain([&](const PointerEvent& e) { seen.push_back(e); });
        return d.exitCode();
    }
    // Stands in for the game's own lookups with fixed answers by object name. The rectangle is
    // measured from the top left, so its centre is (125, 210).
    volley::SceneInspector inspector() {
        volley::SceneInspector in;
        in.screenRect = [](SceneObject& o, Rect& r) {
            if (o.name() != "ClickPlay") return false;
            r = {100, 200, 50, 20};
            return true;
        };
        in.text = [](SceneObject& o) -> std::optional<std::string> {
            if (o.name() == "textScore") return "1,234";
            return std::nullopt;
        };
        return in;
    }
};
}  // namespace

TEST_F(Driver, WaitsGameTimeAndDumpsStateAsOneJsonLine) {
    engine().app().screenHeight = engine().app().displayHeight = 1000;
    engine().scenes().registerScene("3_Play", [this](Scene&) {
        auto* hud = object("Hud");
        engine().createObject("textScore", hud);
        // Inactive, so it must be missing from the dump's list of names below.
        engine().createObject("Hidden", hud)->setActive(false);
    });
    engine().scenes().loadScene("3_Play");
    ScriptDriver d(engine(), inspector(), out);
    // Has to come after the driver is made: the dump holds only lines logged since then, and the
    // test expects exactly this one.
    Log::info("before");
    EXPECT_EQ(run(d, "set Coin int 7\nset Name string \"Ann Lee\"\nwait 0.5\ndump\nquit\n"), 0);
    auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["scene"], "3_Play");
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1.0 / 60);
    EXPECT_EQ(j["store"]["Coin"], 7);
    EXPECT_EQ(j["store"]["Name"], "Ann Lee");
    std::vector<std::string> names;
    for (auto& o : j["objects"]) names.push_back(o["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Hud", "textScore"}));
    EXPECT_EQ(j["objects"][1]["text"], "1,234");
    EXPECT_EQ(j["objects"][1]["path"], "Hud/textScore");
    EXPECT_EQ(j["log"].size(), 1u) << "lines since the driver started: " << j["log"].dump();
}

// Outside text that is not UTF-8 (a stored name, an object's name, a label, a log line quoting
// bad input) must not end the run: the dump stays one JSON line, such bytes shown as U+FFFD.
TEST_F(Driver, DumpsTextThatIsNotUtf8WithoutStopping) {
    // The literal is split because a hex escape takes every hex digit after it, and the A of Ann
    // is one.
    const std::string bad = "\xff" "Ann";
    engine().scenes().registerScene("3_Play", [&](Scene&) { object(bad); });
    engine().scenes().loadScene("3_Play");
    engine().store().setString("NickName", bad);
    volley::SceneInspector in;
    in.text = [&](SceneObject&) -> std::optional<std::string> { return bad; };
    ScriptDriver d(engine(), in, out);
    Log::info("quoting " + bad);
    EXPECT_EQ(run(d, "dump\nquit\n"), 0);
    const auto j = nlohmann::json::parse(out.str());
    const std::string shown = "\xef\xbf\xbd" "Ann";  // U+FFFD
    EXPECT_FALSE(j["store"].contains("NickName")) << "the store reads it as no name";
    ASSERT_EQ(j["objects"].size(), 1u);
    EXPECT_EQ(j["objects"][0]["name"], shown);
    EXPECT_EQ(j["objects"][0]["text"], shown);
    bool quoted = false;
    // Looked for anywhere in the log, with its level in front, so other lines do not matter.
    for (const auto& line : j["log"]) quoted = quoted || line == "info: quoting " + shown;
    EXPECT_TRUE(quoted) << j["log"].dump();
}

TEST_F(Driver, TapByNameIsADownThenAnUpAtTheCentreInEnginePixels) {
    // The height matters here: script y runs down from the top and engine y up from the bottom, so
    // the centre's 210 becomes 1000 - 210 = 790.
    engine().app().screenHeight = engine().app().displayHeight = 1000;
    object("ClickPlay");
    ScriptDriver d(engine(), inspector(), out);
    // There is no quit: a script that simply runs out also ends with code 0.
    EXPECT_EQ(run(d, "tap ClickPlay\nframes 1\n"), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, PointerEvent::Kind::Down);
    EXPECT_EQ(seen[1].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(seen[0].position, (Vec2{125, 1000 - 210}));
}

// A script's tap is a player's: the same mapping into the frame, and one beside the
// frame (in the bars of a landscape window) reaches nothing.
TEST_F(Driver, TapsBesideTheFrameReachNothingAsAPlayersDoNot) {
    setDisplaySize(engine().app(), 1920, 1080);  // the 608-wide frame from x = 656
    struct Case {
        const char* script;
        bool reaches;
        Vec2 down, up;  // frame pixels
    };
    // The frame spans x 656 to 1264, so 650 and 1270 fall in the bars, while 660 becomes 660 - 656
    // = 4. Where a drag starts decides for all of it: from 650 nothing arrives though it ends
    // inside, and from 700 it is followed out to 100 - 656 = -556.
    const Case cases[] = {
        {"tap 650 540\n", false, {}, {}},
        {"tap 1270 540\n", false, {}, {}},
        {"tap 660 540\n", true, {4, 540}, {4, 540}},
        {"drag 650 540 700 540 0.1\n", false, {}, {}},
        {"drag 700 100 100 100 0.1\n", true, {44, 980}, {-556, 980}},  // followed out of the frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        seen.clear();
        ScriptDriver d(engine(), inspector(), out);
        EXPECT_EQ(run(d, c.script), 0);
        if (!c.reaches) {
            EXPECT_TRUE(seen.empty());
            continue;
        }
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.front().position, c.down);
        EXPECT_EQ(seen.back().kind, PointerEvent::Kind::Up);
        EXPECT_EQ(seen.back().position, c.up);
    }
}

TEST_F(Driver, AWaitAsksForAFrameWhenItEndsAndOtherCommandsForEveryFrame) {
    ScriptDriver d(engine(), inspector(), out);
    ASSERT_TRUE(d.load("wait 2\nframes 3\n")) << d.error();
    frames(1);
    ASSERT_TRUE(d.afterFrame());
    EXPECT_NEAR(engine().demand().seconds(), 2, 1e-3) << "the window may sleep through a wait";
    // At half speed the game seconds left take twice as long in real time, so the request grows to
    // nearly 4 seconds.
    engine().timeState().timeScale = 0.5f;
    frames(1);
    ASSERT_TRUE(d.afterFrame());
    EXPECT_NEAR(engine().demand().seconds(), (2 - kFrame * 0.5) / 0.5, 1e-3) << "on game time";
    // Longer than what is left of the wait, so the driver moves on to the frames command.
    step(4.1f);
    ASSERT_TRUE(d.afterFrame());
    EXPECT_EQ(engine().demand().seconds(), 0) << "frames counts every frame";
}

TEST_F(Driver, FailuresStopTheScriptWithExitCodeTwo) {
    struct Case {
        const char* script;
        const char* error;
    };
    // These all parse, which run checks, so each failure comes from carrying the command out.
    const Case cases[] = {
        {"tap Nowhere\n", "no active object named 'Nowhere'"},
        {"type abc\n", "no input field is being edited"},
        {"until-scene 9_Never 0.5\n", "scene '9_Never' did not come within 0.5 s"},
        {"shot /tmp/x.png\n", "could not save a picture"},
    };
    for (const Case& c : cases) {
        std::ostringstream o;
        ScriptDriver d(engine(), inspector(), o);
        EXPECT_EQ(run(d, c.script), 2) << c.script;
        EXPECT_NE(d.error().find(c.error), std::string::npos) << d.error();
    }
}

TEST_F(Driver, DragMovesOverItsDurationThenLifts) {
    engine().app().screenHeight = engine().app().displayHeight = 100;
    ScriptDriver d(engine(), inspector(), out);
    EXPECT_EQ(run(d, "drag 0 0 60 0 0.1\n"), 0);
    // A press, a lift and at least two events between them, so the drag cannot have jumped
    // straight to its end.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen.front().kind, PointerEvent::Kind::Down);
    EXPECT_EQ(seen.back().kind, PointerEvent::Kind::Up);
    // Script y 0 is the top edge, which is 100 in engine pixels; the lift lands exactly on the
    // drag's end point.
    EXPECT_EQ(seen.back().position, (Vec2{60, 100}));
    EXPECT_EQ(seen[seen.size() - 2].kind, PointerEvent::Kind::Move);
}

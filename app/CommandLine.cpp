/*
 * Turns the argument list into options in one pass from left to right. Each argument is compared
 * whole with the known options; those that take a value pull the next argument through a shared
 * lambda, and numbers go through parseNumber. The first problem ends the pass with a message in
 * error. Options read before it stay filled in, so the caller has to look at error before using
 * them. A repeated option overwrites its earlier value.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "platform/base/Log.h"

namespace volley {
namespace {
// Succeeds only if the number uses up the whole text: "12" passes, while "", " 12" and "12x" fail,
// since from_chars skips no leading spaces and p must reach the end. An unsigned T also refuses
// "-1", and a value too large for T gives an error code. After "12x" out already holds 12, so a
// false result says nothing about out.
template <class T> bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

std::string q(const std::string& text) { return engine::Log::quoted(text); }

ParseResult& fail(ParseResult& r, std::string message) {
    r.error = std::move(message);
    return r;
}
}  // namespace

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop index on, so the value is not read as an option in the next round. The
        // next argument is taken as it is, even if it starts with dashes: "--script --stats" names
        // a script "--stats". Null comes back only when the option is the last argument, and the
        // error is set by then.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                r.error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return r;
            if (!parseNumber(*v, o.seed)) return fail(r, "--seed needs a non-negative integer, got " + q(*v));
            // Tells a given seed of 0 from the default 0.
            o.seedGiven = true;
        } else if (a == "--data-dir") {
            const std::string* v = value("a directory");
            if (!v) return r;
            // An empty dataDir stands for the platform default, so an empty argument is refused
            // instead of silently choosing that.
            if (v->empty()) return fail(r, "--data-dir needs a non-empty directory");
            o.dataDir = *v;
        } else if (a == "--screen") {
            const std::string* v = value("WIDTHxHEIGHT");
            if (!v) return r;
            size_t x = v->find('x');
            int w = 0, h = 0;
            // "1080x1920" splits at index 4 into "1080" and "1920"; "800x600x2" fails because
            // "600x2" is not a whole number. The npos test has to come first, as npos + 1 would
            // wrap to 0. Both bounds are inclusive, and the options are written only once both
            // sides pass.
            if (x == std::string::npos || !parseNumber(v->substr(0, x), w) || !parseNumber(v->substr(x + 1), h) ||
                w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail(r, "--screen needs WIDTHxHEIGHT between 64 and 8192, got " + q(*v));
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--quit-after") {
            const std::string* v = value("seconds");
            if (!v) return r;
            // from_chars reads "inf" and "nan" as doubles, and NaN < 0 is false, so the finite
            // test is needed besides the sign test. Zero is allowed and differs from the default
            // -1, which means no limit.
            if (!parseNumber(*v, o.quitAfter) || !std::isfinite(o.quitAfter) || o.quitAfter < 0)
                return fail(r, "--quit-after needs a non-negative number of seconds, got " + q(*v));
        } else if (a == "--script") {
            const std::string* v = value("a file");
            if (!v) return r;
            o.script = *v;
        } else if (a == "--shots") {
            const std::string* v = value("a directory");
            if (!v) return r;
            if (v->empty()) return fail(r, "--shots needs a non-empty directory");
            o.shotsDir = *v;
        } else if (a == "--ads") {
            const std::string* v = value("complete, skip or fail");
            if (!v) return r;
            if (*v != "complete" && *v != "skip" && *v != "fail")
                return fail(r, "--ads needs complete, skip or fail, got " + q(*v));
            o.ads = *v;
        } else if (a == "--autoplay") {
            const std::string* v = value("a number of games");
            if (!v) return r;
            // Zero passes because it has its own meaning; only the default -1 means that no
            // autoplay was asked for.
            if (!parseNumber(*v, o.autoplay) || o.autoplay < 0)
                return fail(r, "--autoplay needs a non-negative number of games, got " + q(*v));
            o.headless = true;
        } else if (a == "--autoplay-continue") {
            o.autoplayContinue = true;
        } else if (a == "--autoplay-quick") {
            o.autoplayQuick = true;
        } else if (a == "--replay") {
            const std::string* v = value("a file, best or last");
            if (!v) return r;
            if (v->empty()) return fail(r, "--replay needs a non-empty file name");
            // The words best and last are stored like any file name; telling them apart is left to
            // the code that uses the option.
            o.replay = *v;
            o.headless = true;
        } else {
            // Plain words without dashes end up here too, and so does "--seed=5", because an
            // option and its value must be separate arguments.
            r.error = "unknown option " + q(a);
            return r;
        }
    }
    return r;
}

const char* usageText() {
    return "usage: volley [options]\n"
           "  --headless            run without a window, in fixed 1/60 s frames, as fast as possible\n"
           "  --seed N              seed the random source so that a run replays exactly\n"
           "  --data-dir DIR        keep player data in DIR (default $XDG_DATA_HOME/volley)\n"
           "  --screen WxH          screen size in pixels (default 1080x1920 headless; the window's size)\n"
           "  --quit-after SECONDS  quit after this much game time\n"
           "  --stats               print frame costs and allocations as JSON at exit\n"
           "  --script FILE         drive the game from a script; 'dump' lines print JSON\n"
           "  --shots DIR           save a picture of every screen into DIR, without a display\n"
           "  --ads OUTCOME         rewarded videos end complete, skip or fail without showing\n"
           "  --autoplay N          the bot plays N games headless, a line each (0: the play scene, for a script)\n"
           "  --autoplay-continue   at a game over the bot continues for a gem while it has one\n"
           "  --autoplay-quick      the bot recalls every volley after a moment: short games\n"
           "  --replay FILE         play a replay back headless and print its score, turn and first\n"
           "                        diverging turn (best or last: the player's stored games)\n"
           "  --version             the game's version\n"
           "  --help                this text\n";
}

}  // namespace volley

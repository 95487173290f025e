/*
 * Turns script text into a list of checked commands, stopping at the first bad line. A line loses
 * its comment, is split into words and is matched against a table that gives the argument counts
 * and one kind letter per argument; a few verbs then get rules the table cannot express. A failure
 * empties the list and sets the error, so the caller gets the whole script or none of it.
 * Arguments stay text here, and the driver converts them later, relying on these checks.
 */
#include "tools/driver/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/base/Log.h"

namespace volley {
namespace {

// Longer waits than this are typos, and would hang a run that was meant to end.
constexpr double kMaxSeconds = 24 * 3600.0;
// A day of frames at 60 a second, 5184000. kindName() spells out both limits as text, so change
// them together.
constexpr double kMaxFrames = 24 * 3600.0 * 60;

// from_chars stops at the first character it cannot use, so the end pointer must reach the end of
// the text: "12px" and "" fail. "nan" and "inf" pass, and callers that need a usable number must
// check further.
bool parse(const std::string& s, double& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

bool isNumber(const std::string& s) {
    double v = 0;
    return parse(s, v);
}

// What each argument kind accepts, and how the error names it.
bool accepts(char kind, const std::string& s) {
    double v = 0;
    if (!parse(s, v)) return false;
    switch (kind) {
        case 'n': return std::isfinite(v);                       // a position
        // NaN fails both comparisons and infinity fails the upper bound, so neither gets through
        // as a time.
        case 't': return v >= 0 && v <= kMaxSeconds;              // seconds
        // 2.5 is refused because its floor is 2; "1e3" passes as 1000.
        case 'f': return v >= 0 && v <= kMaxFrames && v == std::floor(v);  // a frame count
        default: return true;
    }
}

const char* kindName(char kind) {
    switch (kind) {
        case 't': return "a number of seconds from 0 to 86400";
        case 'f': return "a whole number of frames from 0 to 5184000";
        default: return "a finite number";
    }
}

// Reads into a wider type first, then checks the 32-bit range, so the driver's conversion to int
// cannot overflow. "3.0" fails because integer parsing stops at the point.
bool isWholeInt(const std::string& s) {
    long long v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= -2147483648LL && v <= 2147483647LL;
}

// Splits on blanks; "double quotes" keep a NAME or TEXT with spaces together.
std::vector<std::string> words(std::string_view line) {
    // A quote opens a quoted word at the start of a word; inside an unquoted word it is an
    // ordinary character. An empty pair of quotes still yields a word, so an empty value can be
    // passed.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Without this, blanks at the end of a line would add an empty word.
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') w += line[i++];
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
        }
        out.push_back(w);
    }
    return out;
}

// `numeric` needs a letter for each of maxArgs arguments, since parseScript() indexes it by
// argument position.
struct Shape {
    const char* verb;
    size_t minArgs, maxArgs;
    const char* numeric;  // per argument: 'n' finite number, 't' seconds, 'f' frames, 's' text, '?' either
};

constexpr Shape kShapes[] = {
    {"wait", 1, 1, "t"},         {"frames", 1, 1, "f"},        {"tap", 1, 2, "??"},
    {"down", 2, 2, "nn"},        {"move", 2, 2, "nn"},         {"up", 2, 2, "nn"},
    {"drag", 4, 5, "nnnnt"},     {"key", 1, 1, "s"},           {"type", 1, 1, "s"},
    {"set", 3, 3, "sss"},        {"until-scene", 1, 2, "st"},  {"shot", 1, 1, "s"},
    {"dump", 0, 0, ""},          {"quit", 0, 0, ""},
};

}  // namespace

ScriptParse parseScript(std::string_view text, const std::vector<std::string>& extraVerbs) {
    ScriptParse r;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view line = raw;
        // getline removes just the line feed; a carriage return left behind would become part of
        // the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto hash = line.find('#');
        // A '#' with a quote somewhere before it is kept, so a name such as "Level #2" survives.
        if (hash != std::string_view::npos && line.substr(0, hash).find('"') == std::string_view::npos)
            line = line.substr(0, hash);
        std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptCommand cmd{lineNo, w[0], {w.begin() + 1, w.end()}};
        auto fail = [&](const std::string& why) {
            r.error = "line " + std::to_string(lineNo) + ": " + why;
            r.commands.clear();
            return r;
        };
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (cmd.verb == s.verb) shape = &s;
        if (!shape) {
            // Built-in verbs are looked up first, so a game command that shares a built-in name is
            // still held to the table.
            if (std::find(extraVerbs.begin(), extraVerbs.end(), cmd.verb) != extraVerbs.end()) {
                r.commands.push_back(std::move(cmd));
                continue;
            }
            return fail("unknown command " + engine::Log::quoted(cmd.verb));
        }
        // Must come before the loop below, which would otherwise read past the kind letters.
        if (cmd.args.size() < shape->minArgs || cmd.args.size() > shape->maxArgs)
            return fail("'" + cmd.verb + "' takes " + std::to_string(shape->minArgs) +
                        (shape->maxArgs != shape->minArgs ? " to " + std::to_string(shape->maxArgs) : "") +
                        " argument(s), got " + std::to_string(cmd.args.size()));
        for (size_t i = 0; i < cmd.args.size(); ++i) {
            const char kind = shape->numeric[i];
            if (kind != 's' && kind != '?' && !accepts(kind, cmd.args[i]))
                return fail("'" + cmd.verb + "' needs " + kindName(kind) + ", got " + engine::Log::quoted(cmd.args[i]));
        }
        // One argument is a name, even if it looks like a number; two must both be positions.
        if (cmd.verb == "tap" && cmd.args.size() == 2 && !(accepts('n', cmd.args[0]) && accepts('n', cmd.args[1])))
            return fail("'tap' takes a NAME or X Y in pixels");
        if (cmd.verb == "key" && cmd.args[0] != "back") return fail("'key' knows only 'back'");
        if (cmd.verb == "set") {
            const std::string& type = cmd.args[1];
            if (type != "int" && type != "float" && type != "string")
                return fail("'set' needs int, float or string, got " + engine::Log::quoted(type));
            // A float may be set to nan or inf on purpose, to try a damaged save.
            if (type == "int" && !isWholeInt(cmd.args[2]))
                return fail("'set' needs a whole number from -2147483648 to 2147483647 for int, got " +
                            engine::Log::quoted(cmd.args[2]));
            if (type == "float" && !isNumber(cmd.args[2]))
                return fail("'set' needs a number for float, got " + engine::Log::quoted(cmd.args[2]));
        }
        r.commands.push_back(std::move(cmd));
    }
    return r;
}

}  // namespace volley

#pragma once
// The scripted driver's line language: one command a line, '#' starts a comment.
#include <string>
#include <string_view>
#include <vector>

namespace volley {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..." when the script is not valid
};

// Checks every verb and its arguments up front, so a typo fails before the run.
// `extraVerbs` are commands the game adds (their arguments are checked when run).
ScriptParse parseScript(std::string_view text, const std::vector<std::string>& extraVerbs = {});

}  // namespace volley

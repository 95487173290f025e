// volley: the game's entry point.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Runtime.h"

int main(int argc, char** argv) {
    // Skips argv[0], so the parser sees only the arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    volley::ParseResult parsed = volley::parseCommandLine(args);
    // An error wins over a help request: usage then goes to stderr and the exit code is 2.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "volley: %s\n%s", parsed.error.c_str(), volley::usageText());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(volley::usageText(), stdout);
        return 0;
    }
    return volley::runVolley(parsed.options);
}

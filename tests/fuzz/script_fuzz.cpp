// The script reader on any bytes: it must answer with commands or an error, never crash,
// and what it accepts must be what the driver can run.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/driver/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const volley::ScriptParse p = volley::parseScript(text, {"aim", "until-ready"});
    if (!p.error.empty() && !p.commands.empty()) std::abort();
    for (const volley::ScriptCommand& c : p.commands) {
        if (c.verb.empty() || c.line < 1) std::abort();
        // A wait that the parser let through always ends.
        if (c.verb == "wait" || c.verb == "frames") {
            const double v = std::strtod(c.args.at(0).c_str(), nullptr);
            if (!std::isfinite(v) || v < 0) std::abort();
        }
    }
    return 0;
}

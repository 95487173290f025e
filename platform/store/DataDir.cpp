#include "platform/store/DataDir.h"

#include <cstdlib>
#include <string_view>

namespace engine {
namespace {
// Unset and empty mean the same to the XDG rules.
const char* envValue(const char* name) {
    const char* value = std::getenv(name);
    return (value && *value) ? value : nullptr;
}
}  // namespace

std::filesystem::path defaultDataDir() {
    namespace fs = std::filesystem;
    // XDG asks that a relative XDG_DATA_HOME be ignored: it would follow the working directory.
    if (const char* xdg = envValue("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "volley";
    }
    if (const char* home = envValue("HOME")) return fs::path(home) / ".local" / "share" / "volley";
    return fs::path(".") / "volley-data";
}

}  // namespace engine

#include "platform/store/DataDir.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <cerrno>
#endif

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

void createPrivateDirectories(const std::filesystem::path& dir, std::error_code& ec) {
    namespace fs = std::filesystem;
    ec.clear();
    if (dir.empty()) return;
    std::vector<fs::path> missing;
    for (fs::path p = dir.lexically_normal(); !p.empty(); p = p.parent_path()) {
        // A path that is not there is no error here; anything else is left to mkdir to report.
        if (fs::symlink_status(p, ec).type() != fs::file_type::not_found) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    ec.clear();
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
#ifndef _WIN32
        // The umask can only take bits away from 0700; the mode is set again for one that
        // took the owner's own.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return;
        }
#else
        if (!fs::create_directory(*it, ec) && ec) return;
#endif
        fs::permissions(*it, fs::perms::owner_all, fs::perm_options::replace, ec);
        if (ec) return;
    }
    if (!fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
}

}  // namespace engine

#include "home/ExternalPages.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/io/TextFile.h"

namespace volley {

namespace {
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool webAddress(std::string_view v) {
    return (v.starts_with("https://") && v.size() > 8) || (v.starts_with("http://") && v.size() > 7);
}

void warn(std::string_view source, int line, std::string_view what) {
    engine::Log::warning(std::string(source) + ":" + std::to_string(line) + ": " + std::string(what));
}
}  // namespace

ExternalPages::ExternalPages()
    : review("https://play.google.com/store/apps/details?id=com.kitebird.volley"),
      otherGames("https://play.google.com/store/apps/dev?id=kitebird.games"),
      social("https://www.facebook.com/kitebirdgames") {}

ExternalPages ExternalPages::Parse(std::string_view text, std::string_view source) {
    ExternalPages pages;
    int number = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            warn(source, number, "expected key = address, line skipped");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        std::string* slot = key == "review" ? &pages.review
                            : key == "other_games" ? &pages.otherGames
                            : key == "social" ? &pages.social
                                               : nullptr;
        if (!slot) {
            warn(source, number, "unknown key '" + std::string(key) + "', line skipped");
            continue;
        }
        if (!webAddress(value)) {
            warn(source, number, "'" + std::string(key) + "' is not an http(s) address, the built-in one stays");
            continue;
        }
        *slot = std::string(value);
    }
    return pages;
}

ExternalPages ExternalPages::Load(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    auto text = engine::readTextFile(path);
    if (!text.ok()) {
        engine::Log::warning(text.error() + "; the built-in addresses stay");
        return {};
    }
    return Parse(text.value(), path);
}

}  // namespace volley

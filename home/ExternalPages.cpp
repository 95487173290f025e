#include "home/ExternalPages.h"

#include <filesystem>
#include <map>

#include "platform/base/Log.h"
#include "platform/io/TextFile.h"

namespace volley {

namespace {
// Carriage return counts as blank, so files with Windows line ends parse the same. A string of
// blanks alone gives an empty view.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Only v is folded to lower case, so the prefix must be passed in lower case.
bool startsWithNoCase(std::string_view v, std::string_view prefix) {
    if (v.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = v[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// ASCII letters and digits only; an international host name has to be written in its encoded form.
bool hostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters an address may carry unencoded after its host.
bool pathChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

}  // namespace

// The address goes to the system to open, so only a plain absolute web address passes:
// http or https in any case, a host name (no user part, which could disguise the host), an
// optional port, and a rest without blanks, quotes or control characters.
bool ExternalPages::IsWebAddress(std::string_view v) {
    if (v.size() > kMaxAddressLength) return false;
    size_t at = 0;
    if (startsWithNoCase(v, "https://")) at = 8;
    else if (startsWithNoCase(v, "http://")) at = 7;
    else return false;
    const size_t hostStart = at;
    while (at < v.size() && hostChar(v[at])) ++at;
    const std::string_view host = v.substr(hostStart, at - hostStart);
    // Refuses an empty host, a leading dot or hyphen, and empty labels such as a..b.
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.find("..") != std::string_view::npos)
        return false;
    if (at < v.size() && v[at] == ':') {
        const size_t portStart = ++at;
        // The loop stops as soon as the port passes 65535, so a long run of digits can't overflow:
        // 99999999 ends at 99999 and is refused. A colon with no digits, and port 0, are refused
        // too.
        long port = 0;
        while (at < v.size() && v[at] >= '0' && v[at] <= '9' && port <= 65535) port = port * 10 + (v[at++] - '0');
        if (at == portStart || port < 1 || port > 65535) return false;
    }
    // After the host and port only a path, a query, a fragment or the end may follow.
    if (at < v.size() && v[at] != '/' && v[at] != '?' && v[at] != '#') return false;
    for (; at < v.size(); ++at)
        if (!pathChar(v[at])) return false;
    return true;
}

namespace {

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
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    // A file of junk is told in a few lines, not one for each of its lines.
    int skipped = 0;
    auto skip = [&](std::string_view why) {
        if (++skipped <= kWarnedLines) warn(source, number, why);
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            skip("expected key = address, line skipped");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        std::string* slot = key == "review" ? &pages.review
                            : key == "other_games" ? &pages.otherGames
                            : key == "social" ? &pages.social
                            : key == "ranking" ? &pages.ranking
                                               : nullptr;
        if (!slot) {
            skip("unknown key " + engine::Log::quoted(key) + ", line skipped");
            continue;
        }
        if (!IsWebAddress(value)) {
            skip("'" + std::string(key) + "' is not an http(s) address, " +
                 (key == "ranking" ? "the shipped ranking stays" : "the built-in one stays"));
            continue;
        }
        *slot = std::string(value);
    }
    if (skipped > kWarnedLines)
        engine::Log::warning(std::string(source) + ": " + std::to_string(skipped - kWarnedLines) +
                             " more lines skipped, " + std::to_string(skipped) + " in all");
    return pages;
}

ExternalPages ExternalPages::Load(const std::string& folder) {
    if (folder.empty()) return {};
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    auto text = engine::readTextFile(path, engine::kSideFileMaxBytes);
    if (!text.ok()) {
        engine::Log::warning(text.error() + "; the built-in addresses stay");
        return {};
    }
    // Read at every home visit: a file that has not changed is not warned about again.
    static std::map<std::string, std::pair<std::string, ExternalPages>> lastRead;
    auto it = lastRead.find(path);
    if (it != lastRead.end() && it->second.first == text.value()) return it->second.second;
    ExternalPages pages = Parse(text.value(), path);
    lastRead[path] = {text.value(), pages};
    return pages;
}

}  // namespace volley

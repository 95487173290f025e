#pragma once
// The addresses the settings panel opens (store page, the maker's other games, the
// social page), and the online ranking server. They live in a small key=value file
// beside the player data (in the browser, beside the page) so they can change without a
// new build; a missing file or key keeps the built-in address (no ranking server: the
// shipped ranking file).
//
//   # settings.txt
//   review = https://...
//   other_games = https://...
//   social = https://...
//   ranking = http://127.0.0.1:8080
#include <string>
#include <string_view>

namespace volley {

class ExternalPages {
public:
    static constexpr const char* kFileName = "settings.txt";
    static constexpr size_t kMaxAddressLength = 2000;
    // Lines skipped with a warning of their own; the rest are counted in one more.
    static constexpr int kWarnedLines = 5;

    std::string review;
    std::string otherGames;
    std::string social;
    std::string ranking;  // empty: none

    ExternalPages();  // the built-in addresses

    // Reads `folder`/settings.txt (a regular file of at most engine::kSideFileMaxBytes);
    // a line that is not `key = http(s) address` for a known key is skipped, and the
    // first kWarnedLines of those are logged as warnings.
    static ExternalPages Load(const std::string& folder);
    static ExternalPages Parse(std::string_view text, std::string_view source);
    static bool IsWebAddress(std::string_view address);
};

}  // namespace volley

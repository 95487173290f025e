// GCC 12 with the sanitizers reports members inside std::regex as maybe used
// uninitialized (a false positive in the library's own code); -Werror would stop the
// build. Before every include, so that it covers the library headers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "platform/io/Regex.h"

#include <iterator>
#include <memory>
#include <mutex>
#include <regex>
#include <unordered_map>

#include "platform/base/Log.h"

namespace engine {
namespace {
struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// nullptr for a pattern that does not compile, so it is not tried again.
using Compiled = std::shared_ptr<const std::regex>;

struct Cache {
    static constexpr size_t kMaxPatterns = 64;  // plenty; a runaway caller cannot grow it forever
    std::mutex mutex;
    std::unordered_map<std::string, Compiled, Hash, std::equal_to<>> patterns;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> errors;
};

Cache& cache() {
    static Cache c;
    return c;
}

Compiled compile(std::string_view pattern, std::string& error) {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    if (auto it = c.patterns.find(pattern); it != c.patterns.end()) {
        if (!it->second) error = c.errors.find(pattern)->second;
        return it->second;
    }
    if (c.patterns.size() >= Cache::kMaxPatterns) {
        c.patterns.clear();
        c.errors.clear();
    }
    Compiled compiled;
    try {
        compiled = std::make_shared<const std::regex>(pattern.begin(), pattern.end(), std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        error = e.what();
        c.errors.emplace(std::string(pattern), error);
    }
    c.patterns.emplace(std::string(pattern), compiled);
    return compiled;
}
}  // namespace

std::string regexReplace(std::string_view input, std::string_view pattern, std::string_view replacement) {
    std::string error;
    Compiled re = compile(pattern, error);
    if (!re) {
        Log::error("Invalid pattern \"" + std::string(pattern) + "\": " + error);
        return std::string(input);
    }
    std::string out;
    out.reserve(input.size());
    try {
        std::regex_replace(std::back_inserter(out), input.begin(), input.end(), *re, std::string(replacement));
    } catch (const std::regex_error& e) {
        // Matching can give up too (a pattern too complex for this input).
        Log::error("Pattern \"" + std::string(pattern) + "\" failed: " + e.what());
        return std::string(input);
    }
    return out;
}

}  // namespace engine

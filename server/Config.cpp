/*
 * Turns text from a file, the environment and the command line into a ServiceConfig. A setting is
 * one table row that pairs a name with a function parsing text into the config and one turning the
 * value back into text. All three sources pass name and text to apply(), which finds the row and
 * runs it, so checks and wording are the same wherever a value came from. Errors travel as
 * strings, empty meaning success, and the first one ends the reading. Later sources win simply by
 * being applied later, and configUsage() prints the same table.
 */
#include "server/Config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

namespace rank {
namespace {

// Settings files are a few lines; anything near this is not one.
constexpr std::streamsize kMaxFileBytes = 64 * 1024;

// One row of the settings table. Adding a row is enough for the file, the environment, the flags
// and the usage text to know a setting, since all of them work from the table.
struct Setting {
    const char* name;
    const char* help;
    // Sets the value from text; an error text when the text is not a value of it.
    std::function<std::string(ServiceConfig&, const std::string&)> set;
    // Fills in the defaults of the usage text, so it must not reveal a secret: the password row
    // shows its file's path instead.
    std::function<std::string(const ServiceConfig&)> show;
};

// Returns the error text, or an empty string on success. After a failure `out` may hold a number
// outside the range, so use it only when the result is empty.
std::string wholeNumber(const std::string& text, long min, long max, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // from_chars takes no leading blank or plus sign and stops at the first character that does
    // not fit, so p != end refuses "80x". Empty text and numbers too large for a long are reported
    // in ec.
    if (ec != std::errc() || p != end || out < min || out > max)
        return "takes a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    return {};
}

std::string trim(const std::string& s) {
    // The carriage return is in the set because getline leaves it on lines that end in CRLF.
    const auto first = s.find_first_not_of(" \t\r");
    // Without this check a blank string would make substr start at npos, which throws.
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The non-empty items of a comma-separated list, and back.
std::vector<std::string> list(const std::string& value) {
    std::vector<std::string> out;
    std::string item;
    // "a, ,b," gives a and b: items are trimmed before the empty test, so stray commas and blanks
    // vanish.
    for (std::istringstream in(value); std::getline(in, item, ',');)
        if (!(item = trim(item)).empty()) out.push_back(item);
    return out;
}
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& i : items) out += (out.empty() ? "" : ",") + i;
    return out.empty() ? std::string("none") : out;
}

// A whole number in [min, max], read and written through `get` and `set`.
template <class Get, class Set>
Setting number(const char* name, const char* help, long min, long max, Get get, Set set) {
    return {name, help,
            [=](ServiceConfig& c, const std::string& value) {
                // Parsed into a local first, so a refused value leaves the config as it was.
                long n = 0;
                std::string why = wholeNumber(value, min, max, n);
                if (why.empty()) set(c, n);
                return why;
            },
            [=](const ServiceConfig& c) { return std::to_string(get(c)); }};
}

// A host name or address, never empty; `field` finds it in a settings object, const or not.
template <class Field>
Setting host(const char* name, const char* help, Field field) {
    return {name, help,
            [=](ServiceConfig& c, const std::string& value) -> std::string {
                if (value.empty()) return "takes a host name or address";
                field(c) = value;
                return {};
            },
            [=](const ServiceConfig& c) { return field(c); }};
}

// Only a regular file: a FIFO or a device put in its place must not hang or flood the
// start. Why not, or nothing.
std::string notSmallRegular(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file passes. A missing path and a
    // directory get the same message.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path + ": not a readable file";
    if (st.st_size > kMaxFileBytes) return path + ": larger than 64 KiB";
    return {};
}

// A regular file only, as a settings file; its first line without the line end. The
// password stays out of the command line and the environment, where others can read it.
std::string readPassword(ServiceConfig& c, const std::string& path) {
    if (std::string why = notSmallRegular(path); !why.empty()) return why;
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return path + ": cannot be read, or is empty";
    // Only a carriage return is cut; blanks around the password count as part of it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return path + ": its first line is empty";
    // Password and path are stored together after the checks, so a failed read leaves both as they
    // were.
    c.options.redis.password = line;
    c.redisPasswordFile = path;
    return {};
}

const std::vector<Setting>& settings() {
    using C = ServiceConfig;
    // Built once, on the first call, and constant from then on, so pointers from find() stay
    // valid. Row order is also the order in which variables are applied and usage is printed.
    static const std::vector<Setting> table = {
        host("host", "address to listen on", [](auto& c) -> auto& { return c.host; }),
        number("port", "port to listen on (0: any free one)", 0, 65535, [](const C& c) { return c.port; },
               [](C& c, long n) { c.port = static_cast<int>(n); }),
        host("redis-host", "Redis host", [](auto& c) -> auto& { return c.options.redis.host; }),
        number("redis-port", "Redis port", 1, 65535, [](const C& c) { return c.options.redis.port; },
               [](C& c, long n) { c.options.redis.port = static_cast<int>(n); }),
        number("io-threads",
               "threads, each serving its share of the connections over its own connection to Redis"
               " (0: one a core, 2 to 4)",
               0, 64,
               [](const C& c) { return c.options.http.ioThreads; },
               [](C& c, long n) { c.options.http.ioThreads = static_cast<int>(n); }),
        number("max-connections", "open connections at most; past it a new one gets 503", 1, 1000000,
               [](const C& c) { return static_cast<long>(c.options.http.maxConnections); },
               [](C& c, long n) { c.options.http.maxConnections = static_cast<size_t>(n); }),
        {"redis-sentinels",
         "Sentinels that name the Redis primary, comma-separated host:port (then redis-host and redis-port"
         " are not used)",
         [](C& c, const std::string& value) -> std::string {
             // Empty text is allowed and clears the list, so a later source can undo an earlier
             // one. Other text that yields no address is an error.
             c.options.sentinels = parseAddresses(value);
             if (c.options.sentinels.empty() && !value.empty()) return "takes host:port items, comma-separated";
             return {};
         },
         [](const C& c) {
             std::string out;
             for (const Address& a : c.options.sentinels)
                 out += (out.empty() ? "" : ",") + a.host + ":" + std::to_string(a.port);
             return out.empty() ? std::string("none") : out;
         }},
        {"redis-password-file",
         "a file whose first line is the password the Redis primary and replicas ask for (requirepass)",
         [](C& c, const std::string& value) { return readPassword(c, value); },
         [](const C& c) { return c.redisPasswordFile.empty() ? std::string("none") : c.redisPasswordFile; }},
        host("redis-primary-name", "the name the Sentinels know the primary by",
             [](auto& c) -> auto& { return c.options.primaryName; }),
        number("redis-replicas", "replicas that must have a change before it is answered (0: none)", 0, 16,
               [](const C& c) { return c.options.redis.replicas; },
               [](C& c, long n) { c.options.redis.replicas = static_cast<int>(n); }),
        number("redis-replica-wait-ms", "how long a change waits for the replicas before it is answered 503", 1,
               10000, [](const C& c) { return static_cast<long>(c.options.redis.replicaWait.count()); },
               [](C& c, long n) { c.options.redis.replicaWait = std::chrono::milliseconds(n); }),
        number("address-rate", "requests a second per address, counted in Redis (0: no limit)", 0, 1000000,
               [](const C& c) { return c.options.requestsPerAddress; },
               [](C& c, long n) { c.options.requestsPerAddress = static_cast<int>(n); }),
        number("player-rate", "score submissions a second per player, counted in Redis (0: no limit)", 0, 1000000,
               [](const C& c) { return c.options.submissionsPerPlayer; },
               [](C& c, long n) { c.options.submissionsPerPlayer = static_cast<int>(n); }),
        number("registrations-per-hour", "new players an address may register in an hour (0: no limit)", 0, 1000000,
               [](const C& c) { return c.options.registrationsPerHour; },
               [](C& c, long n) { c.options.registrationsPerHour = static_cast<int>(n); }),
        number("ranking-cache-ms", "how often the top 100 are read from Redis", 0, 60000,
               [](const C& c) { return static_cast<long>(c.options.rankingCache.count()); },
               [](C& c, long n) { c.options.rankingCache = std::chrono::milliseconds(n); }),
        number("verify-queue", "submitted games waiting to be played back; past it a submission gets 429", 1, 100000,
               [](const C& c) { return static_cast<long>(c.options.verification.queue); },
               [](C& c, long n) { c.options.verification.queue = static_cast<size_t>(n); }),
        number("verify-ms", "how long a submitted game may take to play back before it is refused (422)", 10,
               600000, [](const C& c) { return static_cast<long>(c.options.verification.limit.count()); },
               [](C& c, long n) { c.options.verification.limit = std::chrono::milliseconds(n); }),
        {"trusted-proxy", "balancers whose X-Real-IP header names the client, comma-separated addresses",
         [](C& c, const std::string& value) -> std::string {
             // Replaces the whole list instead of adding to it: with a,b in the file and c in the
             // environment, only c remains.
             c.options.trustedProxies = list(value);
             return {};
         },
         [](const C& c) { return joined(c.options.trustedProxies); }},
        {"allow-origin", "pages that may call it from a browser, comma-separated (e.g. http://127.0.0.1:8019)",
         [](C& c, const std::string& value) -> std::string {
             c.options.allowedOrigins = list(value);
             return {};
         },
         [](const C& c) { return joined(c.options.allowedOrigins); }},
    };
    return table;
}

const Setting* find(const std::string& name) {
    for (const Setting& s : settings())
        if (name == s.name) return &s;
    return nullptr;
}

std::string envName(const std::string& name) {
    std::string out = "VOLLEY_RANK_";
    // "io-threads" becomes VOLLEY_RANK_IO_THREADS. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    for (char c : name) out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}


std::string apply(ServiceConfig& c, const std::string& name, const std::string& value, const std::string& where) {
    const Setting* s = find(name);
    if (!s) return where + ": unknown setting '" + name + "'";
    // Port 70000 from the environment reads "$VOLLEY_RANK_PORT: port takes a whole number from 0
    // to 65535", which is why the range texts start with a verb.
    if (std::string why = s->set(c, value); !why.empty()) return where + ": " + name + " " + why;
    return {};
}

std::string readFile(ServiceConfig& c, const std::string& path) {
    if (std::string why = notSmallRegular(path); !why.empty()) return why;
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = path + ":" + std::to_string(number);
        const std::string content = trim(line.substr(0, line.find('#')));
        if (content.empty()) continue;
        // Splits at the first equals sign; later ones belong to the value.
        const auto eq = content.find('=');
        if (eq == std::string::npos) return where + ": expected 'name = value'";
        if (std::string why = apply(c, trim(content.substr(0, eq)), trim(content.substr(eq + 1)), where); !why.empty())
            return why;
    }
    return {};
}

}  // namespace

ConfigResult readConfig(const std::vector<std::string>& args,
                        const std::function<std::optional<std::string>(const std::string&)>& env) {
    ConfigResult r;
    // The file first, wherever --config stands, so that flags always win over it.
    std::optional<std::string> file = env("VOLLEY_RANK_CONFIG");
    // This pass looks only for --help and --config. --help returns before a file is read. Among
    // several --config the last one counts, and it replaces the file named by the variable.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help") {
            r.help = true;
            return r;
        }
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) {
                r.error = "a file must follow --config";
                return r;
            }
            file = args[++i];
        }
    }
    // The assignment leaves r.error empty on success. On failure r.config may be partly filled, so
    // callers must look at the error first.
    if (file && !(r.error = readFile(r.config, *file)).empty()) return r;
    for (const Setting& s : settings()) {
        const std::string var = envName(s.name);
        // Empty text from `env` is still a value, so for a number it is refused, not ignored.
        if (auto value = env(var))
            if (!(r.error = apply(r.config, s.name, *value, "$" + var)).empty()) return r;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            // Steps over the file name too; the first pass has already used the pair.
            ++i;
            continue;
        }
        if (args[i].rfind("--", 0) != 0) {
            r.error = "unexpected argument '" + args[i] + "'";
            return r;
        }
        if (i + 1 >= args.size()) {
            r.error = "a value must follow " + args[i];
            return r;
        }
        // substr(2) drops the dashes, so "--port 9000" sets port. A flag given twice is applied
        // twice, and the last one stays.
        if (!(r.error = apply(r.config, args[i].substr(2), args[i + 1], args[i])).empty()) return r;
        ++i;
    }
    return r;
}

std::string configUsage() {
    // A fresh ServiceConfig supplies the defaults, so the usage text follows the initial values in
    // the structs.
    const ServiceConfig defaults;
    std::ostringstream out;
    out << "usage: volley-rank [--config FILE] [--NAME VALUE ...]\n"
           "Each setting comes from the file (NAME = VALUE lines; also $VOLLEY_RANK_CONFIG), then\n"
           "$VOLLEY_RANK_<NAME>, then --NAME; the last one found wins.\n";
    for (const Setting& s : settings()) {
        std::string flag = std::string("  --") + s.name + " ";
        // Pads short flags so the help texts line up: "  --port " grows from 9 characters to 22.
        // max() keeps resize from cutting longer ones, such as registrations-per-hour at 27.
        flag.resize(std::max<size_t>(flag.size(), 22), ' ');
        out << flag << s.help << " (default " << s.show(defaults) << ", $" << envName(s.name) << ")\n";
    }
    return out.str();
}

}  // namespace rank

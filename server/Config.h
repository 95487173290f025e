#pragma once
// The service's settings, each from one table row: a file of `name = value` lines
// (--config FILE, or $VOLLEY_RANK_CONFIG), then the environment ($VOLLEY_RANK_<NAME>,
// upper case, '-' as '_'), then the command line (--name value); a later source wins.
// A value out of range, an unknown name or a file that cannot be read is an error
// naming where it came from; nothing is started on a bad configuration.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/RankService.h"

namespace rank {

struct ServiceConfig {
    std::string host = "127.0.0.1";
    int port = 8080;
    RankService::Options options;
    std::string redisPasswordFile;  // where options.redis.password came from; the password is never shown
};

struct ConfigResult {
    ServiceConfig config;
    std::string error;  // empty when every source was sound
    bool help = false;  // --help: print configUsage() and start nothing
};

// `env` looks a variable up (std::getenv in the service, a map in tests).
ConfigResult readConfig(const std::vector<std::string>& args,
                        const std::function<std::optional<std::string>(const std::string&)>& env);

// Every setting with its flag, variable and default.
std::string configUsage();

}  // namespace rank

// volley-rank: the ranking service. On SIGINT or SIGTERM it stops accepting, answers
// the requests begun (for at most 5 s) and exits. Settings come from a file, the
// environment and flags (server/Config.h; --help lists them).
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "server/Config.h"
#include "server/EventLog.h"
#include "server/RankService.h"

int main(int argc, char** argv) {
    rank::ConfigResult read = rank::readConfig(
        std::vector<std::string>(argv + 1, argv + argc), [](const std::string& name) -> std::optional<std::string> {
            const char* v = std::getenv(name.c_str());
            return v ? std::optional<std::string>(v) : std::nullopt;
        });
    if (read.help) {
        std::fputs(rank::configUsage().c_str(), stdout);
        return 0;
    }
    if (!read.error.empty()) {
        std::fprintf(stderr, "volley-rank: %s\n%s", read.error.c_str(), rank::configUsage().c_str());
        return 2;
    }
    rank::ServiceConfig& config = read.config;

    // Signals are taken by one thread, so stopping never runs inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    // Every connection is a descriptor: take all the system lets us have, and keep
    // the connection cap below it (the rest is for Redis and the process itself).
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
        size_t& cap = config.options.http.maxConnections;
        if (files.rlim_cur > 256 && cap > files.rlim_cur - 256) cap = files.rlim_cur - 256;
    }

    rank::RankService service(config.options);
    const int bound = service.bind(config.host, config.port);
    // The service has said why (most often: another process has the port).
    if (bound < 0) return 1;
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        service.stop();
    });
    const auto& o = config.options;
    rank::logEvent("listening on http://" + config.host + ":" + std::to_string(bound) +
                   (o.sentinels.empty() ? " (Redis at " + o.redis.host + ":" + std::to_string(o.redis.port) + ")"
                                        : " (the Redis primary '" + o.primaryName + "' that " +
                                              std::to_string(o.sentinels.size()) + " Sentinels name)"));
    const bool served = service.run();
    rank::logEvent(served ? "stopped" : "could not serve");
    // Stopped some other way: wake the signal thread so it can end.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}

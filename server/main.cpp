// volley-rank: the ranking service. Stops cleanly on SIGINT or SIGTERM.
//   volley-rank [--host 127.0.0.1] [--port 8080] [--redis-host 127.0.0.1] [--redis-port 6379]
//               [--threads 64] [--address-rate 50] [--registrations-per-hour 20] [--ranking-cache-ms 250]
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "server/RankService.h"

namespace {

bool readNumber(const char* text, long& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

int usage(const char* why) {
    std::fprintf(stderr,
                 "volley-rank: %s\nusage: volley-rank [--host H] [--port N] [--redis-host H] [--redis-port N]"
                 " [--threads N] [--address-rate N] [--registrations-per-hour N] [--ranking-cache-ms N]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rank::RankService::Options options;
    std::string host = "127.0.0.1";
    long port = 8080;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return usage(("a value must follow " + flag).c_str());
        const char* value = argv[++i];
        long n = 0;
        const bool numeric = readNumber(value, n);
        if (flag == "--host") host = value;
        else if (flag == "--redis-host") options.redis.host = value;
        else if (!numeric || n < 0) return usage((flag + " takes a whole number").c_str());
        else if (flag == "--port" && n <= 65535) port = n;
        else if (flag == "--redis-port" && n >= 1 && n <= 65535) options.redis.port = static_cast<int>(n);
        else if (flag == "--threads" && n >= 1 && n <= 4096) options.threads = static_cast<int>(n);
        else if (flag == "--address-rate") options.requestsPerAddress = static_cast<double>(n);
        else if (flag == "--registrations-per-hour" && n <= 1000000) options.registrationsPerHour = static_cast<int>(n);
        else if (flag == "--ranking-cache-ms") options.rankingCache = std::chrono::milliseconds(n);
        else return usage(("unknown option or value out of range: " + flag).c_str());
    }

    // Signals are taken by one thread, so stopping never runs inside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    rank::RankService service(options);
    const int bound = service.bind(host, static_cast<int>(port));
    if (bound < 0) {
        std::fprintf(stderr, "volley-rank: cannot listen on %s:%ld\n", host.c_str(), port);
        return 1;
    }
    std::thread stopper([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        service.stop();
    });
    std::fprintf(stderr, "volley-rank: listening on http://%s:%d (Redis at %s:%d)\n", host.c_str(), bound,
                 options.redis.host.c_str(), options.redis.port);
    const bool served = service.run();
    // Stopped some other way: wake the signal thread so it can end.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}

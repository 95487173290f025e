#pragma once
// Where the Redis primary is, as Redis Sentinel says: one thread asks every Sentinel a
// few times a second and keeps the answer of the newest configuration (the highest
// epoch), so a Sentinel cut off from the others, still naming a demoted primary, is
// outvoted. Connections read the address when they connect and drop a connection when
// it moves.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rank {

struct Address {
    std::string host;
    int port = 0;
    bool operator==(const Address&) const = default;
};

// "host:port,host:port" into addresses; empty when any item is not one.
std::vector<Address> parseAddresses(const std::string& list);

class SentinelWatch {
public:
    struct Options {
        std::vector<Address> sentinels;
        std::string primaryName = "volley";
        std::chrono::milliseconds every{100};
        std::chrono::milliseconds timeout{200};  // per Sentinel, to connect and to answer
        // Told when the primary moves and when no Sentinel answers.
        std::function<void(const std::string&)> log;
    };

    // Asks once before it returns, so a service started beside a working set connects
    // at its first command.
    explicit SentinelWatch(Options options);
    ~SentinelWatch();
    SentinelWatch(const SentinelWatch&) = delete;
    SentinelWatch& operator=(const SentinelWatch&) = delete;

    // None while no Sentinel has named one.
    std::optional<Address> primary() const;
    // Goes up each time the primary changes: a connection made before is to the old one.
    uint64_t moves() const { return moves_.load(std::memory_order_acquire); }
    // Asks again at once (a connection found the primary gone or read-only).
    void poke();

private:
    void ask();
    void run();

    const Options options_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::optional<Address> primary_;
    int64_t epoch_ = -1;
    std::atomic<uint64_t> moves_{0};
    bool stop_ = false, poked_ = false, silent_ = false;
    std::thread thread_;
};

}  // namespace rank

#pragma once
// Everything the service keeps, in one Redis: each player's hash (the secret's hash,
// name, country, best turn), an index from the secret's hash to the player, and one
// sorted set of best scores. Commands go out as argument vectors, so what a client
// sent is only ever a value, never part of a command.
//
// A call that cannot reach Redis, or gets no answer in time, throws StoreDown; the next
// call connects again, so the service recovers by itself once Redis is back.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace rank {

struct StoreDown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Standing {
    int64_t rank = 0;  // 1 for the best
    int64_t score = 0;
    int64_t turn = 0;
};

struct Entry {
    int64_t rank = 0;
    std::string country;
    std::string name;
    int64_t score = 0;
    int64_t turn = 0;
};

class RedisStore {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::chrono::milliseconds connectTimeout{250};
        std::chrono::milliseconds commandTimeout{2000};
        // Told once when Redis goes away and once when it is back.
        std::function<void(const std::string&)> log;
    };
    explicit RedisStore(Options options);
    ~RedisStore();
    RedisStore(const RedisStore&) = delete;
    RedisStore& operator=(const RedisStore&) = delete;

    // False when a player with this id already exists (nothing is changed then).
    bool createPlayer(const std::string& id, const std::string& secretHash);
    std::optional<std::string> playerWithSecret(const std::string& secretHash);
    std::optional<std::string> secretHashOf(const std::string& id);
    void setProfile(const std::string& id, const std::string& name, const std::string& country);
    // Keeps the score only above the player's best (with this game's turn); answers the
    // player's standing after it.
    Standing submit(const std::string& id, int64_t score, int64_t turn);
    std::optional<Standing> standingOf(const std::string& id);
    // The best `limit` players, best first, ranks 1..limit.
    std::vector<Entry> top(int limit);

private:
    class Connection;
    // Runs `work` on a pooled connection; a failure to reach Redis is noted and rethrown.
    template <class F> auto with(F&& work);
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> c);
    Options options_;
    std::mutex lock_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::atomic<bool> down_{false};
};

}  // namespace rank

#pragma once
// Everything the service keeps, in one Redis: each player's hash (the secret's hash,
// name, country, best turn, when registered), an index from the secret's hash to the
// player, and the best scores in two sorted sets, named players' and unnamed ones'.
// Commands go out as argument vectors, so what a client sent is only ever a value,
// never part of a command. Whatever checks a secret runs in the same script as what it
// guards, so a player removed from Redis is refused at once.
//
// A call that cannot reach Redis, or gets no answer in time, throws StoreDown; the next
// call connects again, so the service recovers by itself once Redis is back. Every
// call gives the same outcome when run twice, so one that finds its pooled connection
// closed by Redis (a restart) is run once more on a fresh one.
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

enum class Refusal {
    None,
    WrongSecret,   // no such player, or not this secret
    AddressFull,   // the address registered its players for the hour
    IdTaken,       // registration drew an id already in use
    TooManyTurns,  // more turns than fit in the time since registering
};

struct NewPlayer {
    std::string id, secretHash, address;
    std::chrono::system_clock::time_point now;
    int perAddressHourly = 0;  // 0: no limit
    // Forgotten after this unless the player sends a score or a name; 0: kept.
    std::chrono::seconds unusedKept{0};
};
struct Registration {
    Refusal refusal = Refusal::None;
    std::chrono::seconds retryAfter{0};  // AddressFull: until the hour is over
};

struct Attempt {
    std::string secretHash;
    int64_t score = 0, turn = 0;
    // A player registered after this cannot have reached `turn` yet.
    std::chrono::system_clock::time_point registeredBy;
};
struct Submission {
    Refusal refusal = Refusal::None;
    Standing standing;                            // None: after the submission
    std::chrono::system_clock::time_point since;  // TooManyTurns: when registered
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

    // Nothing is changed when refused (AddressFull, IdTaken).
    Registration createPlayer(const NewPlayer& p);
    // False (and nothing changed) unless the secret is this live player's.
    bool setProfile(const std::string& id, const std::string& secretHash, const std::string& name,
                    const std::string& country);
    // Keeps the score only above the player's best (with this game's turn); answers the
    // player's standing after it. Refused: WrongSecret, TooManyTurns.
    Submission submit(const Attempt& a);
    // An unnamed player ranks just below the named players with a higher score.
    std::optional<Standing> standingOf(const std::string& id);
    // The best `limit` named players, best first; a rank is the one standingOf answers.
    std::vector<Entry> top(int limit);
    // False from a failure to reach Redis until a command gets through again.
    bool reachable() const { return !down_; }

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

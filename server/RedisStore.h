#pragma once
// Everything the service keeps, in one Redis: each player's hash (the secret's hash,
// name, country, best turn, when registered, the public id of the best's replay), an
// index from the secret's hash to the player, the best scores in two sorted sets, named
// players' and unnamed ones', and each verified best's replay under its public id.
// Every write that matters is answered only once the replicas have it (when the
// pipeline is told to wait for them). Every call is one Lua script, so what a client sent is only ever a value, never part
// of a command, and whatever checks a secret runs in the same step as what it guards:
// a player removed from Redis is refused at once. Calls answer by callback, through the
// pipelined connections of RedisPipeline; each gives the same outcome when run twice.
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/RedisPipeline.h"

namespace rank {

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
    // The public id of the best's replay; empty for a best kept before replays were
    // verified, which is all that marks it unverified.
    std::string replay;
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
    // The verified game's replay (its bytes) and the public id it is served under.
    std::string replay, replayId;
};
struct Submission {
    Refusal refusal = Refusal::None;
    Standing standing;                            // None: after the submission
    std::chrono::system_clock::time_point since;  // TooManyTurns: when registered
};

// What a call gives its callback: the value, or the failure that get() throws
// (StoreDown when Redis cannot be reached or does not answer in time).
template <class T> class Outcome {
public:
    Outcome(T value) : value_(std::move(value)) {}
    Outcome(std::exception_ptr failure) : failure_(std::move(failure)) {}
    bool ok() const { return !failure_; }
    const T& get() const {
        if (failure_) std::rethrow_exception(failure_);
        return *value_;
    }

private:
    std::optional<T> value_;
    std::exception_ptr failure_;
};
// Called once, on one of the pipeline's threads; it must not block.
template <class T> using Then = std::function<void(const Outcome<T>&)>;

class RedisStore {
public:
    using Options = RedisPipeline::Options;
    // Its connections run on the contexts (RedisPipeline).
    RedisStore(Options options, const std::vector<boost::asio::io_context*>& contexts)
        : pipe_(std::move(options), contexts) {}

    // Nothing is changed when refused (AddressFull, IdTaken).
    void createPlayer(const NewPlayer& p, Then<Registration> then);
    // False (and nothing changed) unless the secret is this live player's.
    void setProfile(const std::string& id, const std::string& secretHash, const std::string& name,
                    const std::string& country, Then<bool> then);
    // When the player registered, or none unless the secret is a live player's.
    void registeredAt(const std::string& secretHash, Then<std::optional<std::chrono::system_clock::time_point>> then);
    // Keeps the score only above the player's best (with this game's turn and replay,
    // which replaces the one before); answers the player's standing after it. Refused:
    // WrongSecret, TooManyTurns.
    void submit(const Attempt& a, Then<Submission> then);
    // A kept replay's bytes by its public id.
    void replay(const std::string& id, Then<std::optional<std::string>> then);
    // True while `key` has had at most `perSecond` events in the second of `now` (this
    // one counted), on every instance together: the wall clock is theirs in common.
    void allow(const std::string& key, int perSecond, std::chrono::system_clock::time_point now, Then<bool> then);
    // An unnamed player ranks just below the named players with a higher score.
    void standingOf(const std::string& id, Then<std::optional<Standing>> then);
    // The best `limit` named players, best first; a rank is the one standingOf answers.
    void top(int limit, Then<std::vector<Entry>> then);

private:
    // Runs the script and hands `then` what `read` makes of its reply.
    template <class T, class Read>
    void call(const RedisPipeline::Script& script, const std::vector<std::string>& keys,
              const std::vector<std::string>& args, Then<T> then, Read read);
    RedisPipeline pipe_;
};

}  // namespace rank

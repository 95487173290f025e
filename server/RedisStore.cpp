/*
 * Turns each store operation into Redis commands and their replies into plain values. An operation
 * hands a lambda to with(), which takes an idle connection or opens one, runs the lambda and puts
 * the connection back if nothing threw. Inside, Connection sends single commands, pipelined
 * batches or Lua scripts; the scripts cover the operations that must check and write as one step.
 * Threads share only the idle list, under lock_, and the atomic down_, which decides when an
 * outage is logged but does not stop a call from trying Redis.
 */
#include "server/RedisStore.h"

#include <hiredis.h>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace rank {
namespace {

const std::string kPlayer = "volley:player:";
const std::string kAuth = "volley:auth:";
const std::string kScores = "volley:scores";

// Keeps a player's best only when the new score beats it; the best turn goes with it.
// KEYS: scores, player. ARGV: id, score, turn. Answers the 0-based rank, score, turn.
const char* kSubmitScript = R"(
local best = redis.call('ZSCORE', KEYS[1], ARGV[1])
if (not best) or tonumber(ARGV[2]) > tonumber(best) then
  redis.call('ZADD', KEYS[1], ARGV[2], ARGV[1])
  redis.call('HSET', KEYS[2], 'turn', ARGV[3])
end
return {redis.call('ZREVRANK', KEYS[1], ARGV[1]), redis.call('ZSCORE', KEYS[1], ARGV[1]),
        redis.call('HGET', KEYS[2], 'turn')}
)";

// KEYS: player, auth. ARGV: secret hash, id. 0 when the id is taken.
const char* kCreateScript = R"(
if redis.call('EXISTS', KEYS[1]) == 1 then return 0 end
redis.call('HSET', KEYS[1], 'secret', ARGV[1], 'name', '', 'country', '', 'turn', '0')
redis.call('SET', KEYS[2], ARGV[2])
return 1
)";

// Freeing an array reply frees its elements too, so pointers taken from element[] are valid only
// while the owning Reply lives.
struct FreeReply {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, FreeReply>;

// Splits into whole seconds and the remaining microseconds: 2500 ms becomes 2 s and 500000 us.
timeval toTimeval(std::chrono::milliseconds ms) {
    return {static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
}

// A nil reply, as for a missing hash field, comes out as an empty string. Callers that must tell
// missing from empty check the reply type first.
std::string text(const redisReply* r) {
    if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
    return std::string(r->str, r->len);
}

// Ranks arrive as integers, but sorted-set scores and hash fields arrive as strings. These are
// read through a double, because Redis keeps scores as doubles and may write them in that form.
// Nil or unparsable text counts as 0.
int64_t number(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    if (r->type == REDIS_REPLY_STRING) {
        try {
            return static_cast<int64_t>(std::stod(std::string(r->str, r->len)));
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

// Owns one hiredis context, which must not be used by two threads at once; the pool ensures this
// by handing a connection to one caller at a time. Copying is disabled because two owners would
// free the same context.
class RedisStore::Connection {
public:
    explicit Connection(const Options& o) {
        ctx_ = redisConnectWithTimeout(o.host.c_str(), o.port, toTimeval(o.connectTimeout));
        if (!ctx_ || ctx_->err) {
            // The message lives inside the context, so it is copied before the context is freed.
            std::string why = ctx_ ? ctx_->errstr : "out of memory";
            if (ctx_) redisFree(ctx_);
            ctx_ = nullptr;
            throw StoreDown("Redis at " + o.host + ":" + std::to_string(o.port) + " cannot be reached: " + why);
        }
        redisSetTimeout(ctx_, toTimeval(o.commandTimeout));
    }
    ~Connection() {
        if (ctx_) redisFree(ctx_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the commands in one round trip and answers their replies in order.
    static Reply checked(Reply r) {
        // StoreDown is what with() treats as an outage. Other refusals become a plain
        // runtime_error, which leaves the down_ flag alone.
        if (r->type == REDIS_REPLY_ERROR) {
            const std::string why(r->str, r->len);
            // A Redis still loading its file after a restart is not up yet.
            if (why.starts_with("LOADING") || why.starts_with("MISCONF")) throw StoreDown("Redis: " + why);
            throw std::runtime_error("Redis refused a command: " + why);
        }
        return r;
    }
    // Queues every command first and then reads exactly as many replies, so reply i belongs to
    // command i. Only a broken or timed-out connection throws here; an error reply is returned
    // like any other, and one() and script() pass theirs through checked().
    std::vector<Reply> run(const std::vector<std::vector<std::string>>& commands) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& cmd : commands) {
            argv.clear();
            lens.clear();
            for (const std::string& a : cmd) {
                argv.push_back(a.data());
                lens.push_back(a.size());
            }
            // The command is copied into the context's output buffer here, so argv and lens can be
            // reused for the next one.
            redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
        }
        std::vector<Reply> replies;
        replies.reserve(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) throw StoreDown(std::string("Redis: ") + ctx_->errstr);
            replies.emplace_back(static_cast<redisReply*>(raw));
        }
        return replies;
    }
    Reply one(std::vector<std::string> command) { return checked(std::move(run({std::move(command)}).front())); }
    // A script by its hash, loaded again when Redis no longer knows it (after a restart).
    Reply script(const char* body, const std::vector<std::string>& keysThenArgs, int keys) {
        // The map compares the pointer and not the script's text, so callers must pass the same
        // constant each time. The hash is cached per connection, and sha is a reference, so
        // clearing it below also clears the cache.
        std::string& sha = shas_[body];
        // The first pass may meet a hash that Redis has forgotten; NOSCRIPT then clears it and the
        // second pass loads the script again. A second NOSCRIPT ends the loop, so this cannot
        // spin.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (sha.empty()) sha = text(one({"SCRIPT", "LOAD", body}).get());
            std::vector<std::string> cmd{"EVALSHA", sha, std::to_string(keys)};
            cmd.insert(cmd.end(), keysThenArgs.begin(), keysThenArgs.end());
            Reply r = std::move(run({cmd}).front());
            if (r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).starts_with("NOSCRIPT")) {
                sha.clear();
                continue;
            }
            return checked(std::move(r));
        }
        throw std::runtime_error("Redis keeps forgetting a script");
    }

private:
    redisContext* ctx_ = nullptr;
    std::unordered_map<const char*, std::string> shas_;
};

RedisStore::RedisStore(Options options) : options_(std::move(options)) {}
RedisStore::~RedisStore() = default;

// The lock covers only the look at the idle list. Connecting can take up to connectTimeout and
// happens outside it, so other callers are not held up.
std::unique_ptr<RedisStore::Connection> RedisStore::acquire() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return c;
        }
    }
    return std::make_unique<Connection>(options_);
}

// Only a connection that finished its work cleanly goes back: one that threw is dropped
// with its half-read replies.
void RedisStore::release(std::unique_ptr<Connection> c) {
    std::lock_guard<std::mutex> guard(lock_);
    idle_.push_back(std::move(c));
}

template <class F> auto RedisStore::with(F&& work) {
    try {
        // If work throws, c is destroyed while the stack unwinds, which closes the connection
        // instead of pooling it.
        auto c = acquire();
        auto result = work(*c);
        release(std::move(c));
        // exchange() returns the old value, so of several threads that notice the change at once
        // only one logs it.
        if (down_.exchange(false) && options_.log) options_.log("Redis is back");
        return result;
    } catch (const StoreDown& e) {
        if (!down_.exchange(true) && options_.log) options_.log(e.what());
        throw;
    }
}

bool RedisStore::createPlayer(const std::string& id, const std::string& secretHash) {
    return with([&](Connection& c) {
        // The 2 tells Redis that the first two strings are KEYS and the rest ARGV. Redis runs a
        // script without letting other commands in between, so two calls with the same id cannot
        // both get 1.
        return number(c.script(kCreateScript, {kPlayer + id, kAuth + secretHash, secretHash, id}, 2).get()) == 1;
    });
}

std::optional<std::string> RedisStore::playerWithSecret(const std::string& secretHash) {
    Reply r = with([&](Connection& c) { return c.one({"GET", kAuth + secretHash}); });
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return text(r.get());
}

std::optional<std::string> RedisStore::secretHashOf(const std::string& id) {
    Reply r = with([&](Connection& c) { return c.one({"HGET", kPlayer + id, "secret"}); });
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return text(r.get());
}

void RedisStore::setProfile(const std::string& id, const std::string& name, const std::string& country) {
    with([&](Connection& c) { return c.one({"HSET", kPlayer + id, "name", name, "country", country}); });
}

// A score equal to the best does not replace it, so the earlier turn stays. With a best of 500 at
// turn 20, submitting 400 at turn 30 answers score 500 and turn 20.
Standing RedisStore::submit(const std::string& id, int64_t score, int64_t turn) {
    Reply r = with([&](Connection& c) {
        return c.script(kSubmitScript, {kScores, kPlayer + id, id, std::to_string(score), std::to_string(turn)}, 2);
    });
    Standing s;
    if (r->type == REDIS_REPLY_ARRAY && r->elements == 3) {
        // ZREVRANK counts from 0 with the highest score first, while Standing counts from 1.
        s.rank = number(r->element[0]) + 1;
        s.score = number(r->element[1]);
        s.turn = number(r->element[2]);
    }
    return s;
}

std::optional<Standing> RedisStore::standingOf(const std::string& id) {
    auto replies = with([&](Connection& c) {
        return c.run({{"ZREVRANK", kScores, id}, {"ZSCORE", kScores, id}, {"HGET", kPlayer + id, "turn"}});
    });
    // A player with no entry in the score set has a nil rank. A profile alone therefore gives no
    // standing.
    if (replies[0]->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return Standing{replies[0]->integer + 1, number(replies[1].get()), number(replies[2].get())};
}

// Takes two round trips whatever the limit: one for ids and scores, one batch for all the player
// hashes.
std::vector<Entry> RedisStore::top(int limit) {
    if (limit <= 0) return {};
    return with([&](Connection& c) {
        std::vector<Entry> out;
        // The end index is inclusive, so a limit of 10 asks for 0 to 9.
        Reply ids = c.one({"ZREVRANGE", kScores, "0", std::to_string(limit - 1), "WITHSCORES"});
        std::vector<std::vector<std::string>> details;
        if (ids->type == REDIS_REPLY_ARRAY)
            for (size_t i = 0; i + 1 < ids->elements; i += 2) {
                // The reply is a flat list of id, score, id, score, hence the step of two. The
                // rank is the position in it, so players with equal scores still get different
                // ranks.
                Entry e;
                e.rank = static_cast<int64_t>(out.size()) + 1;
                e.score = number(ids->element[i + 1]);
                out.push_back(std::move(e));
                details.push_back({"HMGET", kPlayer + text(ids->element[i]), "name", "country", "turn"});
            }
        if (!details.empty()) {
            auto replies = c.run(details);
            // out and details grew together, so reply i fills entry i; skipping an odd reply keeps
            // the rank and score already set.
            for (size_t i = 0; i < replies.size(); ++i) {
                const redisReply* r = replies[i].get();
                if (r->type != REDIS_REPLY_ARRAY || r->elements != 3) continue;
                out[i].name = text(r->element[0]);
                out[i].country = text(r->element[1]);
                out[i].turn = number(r->element[2]);
            }
        }
        return out;
    });
}

}  // namespace rank

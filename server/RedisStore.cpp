#include "server/RedisStore.h"

#include <hiredis.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace rank {
namespace {

const std::string kPlayer = "volley:player:";
const std::string kAuth = "volley:auth:";
const std::string kScores = "volley:scores";  // named players: the ranking
const std::string kUnnamed = "volley:scores:unnamed";
const std::string kRegistrations = "volley:registrations:";  // per address, for an hour

// The standing of a player in the sets KEYS[2] (named) and KEYS[3] (unnamed): the
// 0-based rank, score, turn; false without a score.
const std::string kStandingLua = R"(
local function standing(id, player)
  local score = redis.call('ZSCORE', KEYS[2], id)
  local rank
  if score then
    rank = redis.call('ZREVRANK', KEYS[2], id)
  else
    score = redis.call('ZSCORE', KEYS[3], id)
    if not score then return false end
    rank = redis.call('ZCOUNT', KEYS[2], '(' .. score, '+inf')
  end
  return {rank, score, redis.call('HGET', player, 'turn')}
end
)";

// Checks the secret and the turn bound, then keeps the score only when it beats the
// player's best, in the set their name puts them in; the best turn goes with it. A
// score or a name keeps the player for good.
// KEYS: auth, named, unnamed. ARGV: player key prefix, secret hash, score, turn,
// registered by (ms). Answers {0} for a wrong secret, {1, since} past the turn bound,
// {2, rank, score, turn} when done.
const std::string kSubmitScript = kStandingLua + R"(
local id = redis.call('GET', KEYS[1])
if not id then return {0} end
local player = ARGV[1] .. id
local p = redis.call('HMGET', player, 'secret', 'since', 'name')
if p[1] ~= ARGV[2] then return {0} end
if p[2] and tonumber(p[2]) > tonumber(ARGV[5]) then return {1, p[2]} end
local scores = KEYS[3]
if p[3] and p[3] ~= '' then scores = KEYS[2] end
local best = redis.call('ZSCORE', scores, id)
if (not best) or tonumber(ARGV[3]) > tonumber(best) then
  redis.call('ZADD', scores, ARGV[3], id)
  redis.call('HSET', player, 'turn', ARGV[4])
end
redis.call('PERSIST', player)
redis.call('PERSIST', KEYS[1])
local s = standing(id, player)
return {2, s[1], s[2], s[3]}
)";

// KEYS: player, named, unnamed. ARGV: id.
const std::string kStandingScript = kStandingLua + "return standing(ARGV[1], KEYS[1])";

// Sets the name and country only for a live player with this secret; a named player's
// score moves into the ranking.
// KEYS: player, auth, named, unnamed. ARGV: secret hash, id, name, country. 0 when refused.
const std::string kProfileScript = R"(
if redis.call('HGET', KEYS[1], 'secret') ~= ARGV[1] or redis.call('GET', KEYS[2]) ~= ARGV[2] then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[3], 'country', ARGV[4])
redis.call('PERSIST', KEYS[1])
redis.call('PERSIST', KEYS[2])
local score = redis.call('ZSCORE', KEYS[4], ARGV[2])
if score then
  redis.call('ZADD', KEYS[3], score, ARGV[2])
  redis.call('ZREM', KEYS[4], ARGV[2])
end
return 1
)";

// The same registration run twice is one. The address's count starts an hour at its
// first registration.
// KEYS: player, auth, address count. ARGV: secret hash, id, now (ms), seconds an unused
// player is kept (0: always), registrations an address may make in an hour (0: any).
// Answers 1 when registered, 0 when the id is taken, -seconds until the address may
// register again.
const std::string kCreateScript = R"(
local secret = redis.call('HGET', KEYS[1], 'secret')
if secret then
  if secret == ARGV[1] then return 1 end
  return 0
end
local limit = tonumber(ARGV[5])
if limit > 0 then
  if tonumber(redis.call('GET', KEYS[3]) or '0') >= limit then
    return -math.max(1, redis.call('TTL', KEYS[3]))
  end
  if redis.call('INCR', KEYS[3]) == 1 then redis.call('EXPIRE', KEYS[3], 3600) end
end
redis.call('HSET', KEYS[1], 'secret', ARGV[1], 'name', '', 'country', '', 'turn', '0', 'since', ARGV[3])
redis.call('SET', KEYS[2], ARGV[2])
local kept = tonumber(ARGV[4])
if kept > 0 then
  redis.call('EXPIRE', KEYS[1], kept)
  redis.call('EXPIRE', KEYS[2], kept)
end
return 1
)";

int64_t millis(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

struct FreeReply {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, FreeReply>;

timeval toTimeval(std::chrono::milliseconds ms) {
    return {static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
}

std::string text(const redisReply* r) {
    if (!r || (r->type != REDIS_REPLY_STRING && r->type != REDIS_REPLY_STATUS)) return {};
    return std::string(r->str, r->len);
}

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

class RedisStore::Connection {
public:
    explicit Connection(const Options& o) {
        ctx_ = redisConnectWithTimeout(o.host.c_str(), o.port, toTimeval(o.connectTimeout));
        if (!ctx_ || ctx_->err) {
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
        if (r->type == REDIS_REPLY_ERROR) {
            const std::string why(r->str, r->len);
            // A Redis still loading its file after a restart is not up yet.
            if (why.starts_with("LOADING") || why.starts_with("MISCONF")) throw StoreDown("Redis: " + why);
            throw std::runtime_error("Redis refused a command: " + why);
        }
        return r;
    }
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
            redisAppendCommandArgv(ctx_, static_cast<int>(argv.size()), argv.data(), lens.data());
        }
        std::vector<Reply> replies;
        replies.reserve(commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
                // Closed by Redis, as against no answer in time.
                closed_ = ctx_->err == REDIS_ERR_EOF ||
                          (ctx_->err == REDIS_ERR_IO && (errno == ECONNRESET || errno == EPIPE));
                throw StoreDown(std::string("Redis: ") + ctx_->errstr);
            }
            replies.emplace_back(static_cast<redisReply*>(raw));
        }
        served_ = true;
        return replies;
    }
    // Had answered before and then found Redis gone: what a pooled connection looks like
    // after Redis restarted while it sat idle.
    bool stale() const { return served_ && closed_; }
    Reply one(std::vector<std::string> command) { return checked(std::move(run({std::move(command)}).front())); }
    // A script by its hash, loaded again when Redis no longer knows it (after a restart).
    Reply script(const std::string& body, const std::vector<std::string>& keysThenArgs, int keys) {
        std::string& sha = shas_[&body];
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
    bool served_ = false, closed_ = false;
    std::unordered_map<const std::string*, std::string> shas_;
};

RedisStore::RedisStore(Options options) : options_(std::move(options)) {}
RedisStore::~RedisStore() = default;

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
        auto c = acquire();
        auto result = [&] {
            try {
                return work(*c);
            } catch (const StoreDown&) {
                // Safe to run again: every call here gives the same outcome twice.
                if (!c->stale()) throw;
                c = std::make_unique<Connection>(options_);
                return work(*c);
            }
        }();
        release(std::move(c));
        if (down_.exchange(false) && options_.log) options_.log("Redis is back");
        return result;
    } catch (const StoreDown& e) {
        if (!down_.exchange(true) && options_.log) options_.log(e.what());
        throw;
    }
}

Registration RedisStore::createPlayer(const NewPlayer& p) {
    const int64_t answer = with([&](Connection& c) {
        return number(c.script(kCreateScript,
                               {kPlayer + p.id, kAuth + p.secretHash, kRegistrations + p.address, p.secretHash, p.id,
                                std::to_string(millis(p.now)), std::to_string(p.unusedKept.count()),
                                std::to_string(p.perAddressHourly)},
                               3)
                          .get());
    });
    if (answer == 1) return {};
    if (answer == 0) return {Refusal::IdTaken};
    return {Refusal::AddressFull, std::chrono::seconds(-answer)};
}

bool RedisStore::setProfile(const std::string& id, const std::string& secretHash, const std::string& name,
                            const std::string& country) {
    return with([&](Connection& c) {
        return number(c.script(kProfileScript,
                               {kPlayer + id, kAuth + secretHash, kScores, kUnnamed, secretHash, id, name, country}, 4)
                          .get()) == 1;
    });
}

namespace {
Standing standingFrom(const redisReply* r, size_t first) {
    return {number(r->element[first]) + 1, number(r->element[first + 1]), number(r->element[first + 2])};
}
}  // namespace

Submission RedisStore::submit(const Attempt& a) {
    Reply r = with([&](Connection& c) {
        return c.script(kSubmitScript,
                        {kAuth + a.secretHash, kScores, kUnnamed, kPlayer, a.secretHash, std::to_string(a.score),
                         std::to_string(a.turn), std::to_string(millis(a.registeredBy))},
                        3);
    });
    if (r->type != REDIS_REPLY_ARRAY || r->elements == 0) throw std::runtime_error("Redis answered a submission oddly");
    Submission s;
    switch (number(r->element[0])) {
    case 0: s.refusal = Refusal::WrongSecret; break;
    case 1:
        s.refusal = Refusal::TooManyTurns;
        if (r->elements == 2) s.since = std::chrono::system_clock::time_point(std::chrono::milliseconds(number(r->element[1])));
        break;
    default:
        if (r->elements != 4) throw std::runtime_error("Redis answered a submission oddly");
        s.standing = standingFrom(r.get(), 1);
    }
    return s;
}

std::optional<Standing> RedisStore::standingOf(const std::string& id) {
    Reply r = with([&](Connection& c) { return c.script(kStandingScript, {kPlayer + id, kScores, kUnnamed, id}, 3); });
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 3) return std::nullopt;
    return standingFrom(r.get(), 0);
}

std::vector<Entry> RedisStore::top(int limit) {
    if (limit <= 0) return {};
    const auto wanted = static_cast<size_t>(limit);
    return with([&](Connection& c) {
        std::vector<Entry> out;
        // Only named players are in the set; one whose record was removed by hand is read past.
        for (size_t from = 0; out.size() < wanted;) {
            Reply ids = c.one({"ZREVRANGE", kScores, std::to_string(from), std::to_string(from + wanted - 1), "WITHSCORES"});
            if (ids->type != REDIS_REPLY_ARRAY || ids->elements < 2) break;
            std::vector<std::vector<std::string>> details;
            for (size_t i = 0; i + 1 < ids->elements; i += 2)
                details.push_back({"HMGET", kPlayer + text(ids->element[i]), "name", "country", "turn"});
            auto replies = c.run(details);
            for (size_t i = 0; i < replies.size() && out.size() < wanted; ++i) {
                const redisReply* r = replies[i].get();
                if (r->type != REDIS_REPLY_ARRAY || r->elements != 3 || text(r->element[0]).empty()) continue;
                out.push_back({static_cast<int64_t>(from + i) + 1, text(r->element[1]), text(r->element[0]),
                               number(ids->element[2 * i + 1]), number(r->element[2])});
            }
            from += details.size();
            if (details.size() < wanted) break;
        }
        return out;
    });
}

}  // namespace rank

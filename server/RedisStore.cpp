#include "server/RedisStore.h"

#include <stdexcept>

namespace rank {
namespace {

const std::string kPlayer = "volley:player:";
const std::string kAuth = "volley:auth:";
const std::string kScores = "volley:scores";  // named players: the ranking
const std::string kUnnamed = "volley:scores:unnamed";
const std::string kRegistrations = "volley:registrations:";  // per address, for an hour
const std::string kAllowance = "volley:allowance:";  // a key's events in one second
const std::string kReplay = "volley:replay:";  // a verified best's replay by its public id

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
// score or a name keeps the player for good ('kept' saves asking again). As few calls
// as it can: this runs once a submission, inside Redis's one thread.
// A new best's replay replaces the one before under a new public id.
// KEYS: auth, named, unnamed, the replay's key. ARGV: player key prefix, secret hash,
// score, turn, registered by (ms), replay key prefix, replay id, replay bytes. Answers
// {0} for a wrong secret, {1, since} past the turn bound, {2, rank, score, turn} when done.
const RedisPipeline::Script kSubmitScript(R"(
local id = redis.call('GET', KEYS[1])
if not id then return {0} end
local player = ARGV[1] .. id
local p = redis.call('HMGET', player, 'secret', 'since', 'name', 'turn', 'kept', 'replay')
if p[1] ~= ARGV[2] then return {0} end
if p[2] and tonumber(p[2]) > tonumber(ARGV[5]) then return {1, p[2]} end
local named = p[3] and p[3] ~= ''
local scores = named and KEYS[2] or KEYS[3]
local best, turn = ARGV[3], ARGV[4]
if redis.call('ZADD', scores, 'GT', 'CH', ARGV[3], id) == 1 then
  if p[6] then redis.call('DEL', ARGV[6] .. p[6]) end
  redis.call('SET', KEYS[4], ARGV[8])
  redis.call('HSET', player, 'turn', turn, 'replay', ARGV[7])
else
  best, turn = redis.call('ZSCORE', scores, id), p[4] or '0'
end
if not p[5] then
  redis.call('PERSIST', player)
  redis.call('PERSIST', KEYS[1])
  redis.call('HSET', player, 'kept', '1')
end
local rank
if named then rank = redis.call('ZREVRANK', KEYS[2], id) else rank = redis.call('ZCOUNT', KEYS[2], '(' .. best, '+inf') end
return {2, rank, best, turn}
)", RedisPipeline::Ack::Replicas);

// KEYS: player, named, unnamed. ARGV: id.
const RedisPipeline::Script kStandingScript(kStandingLua + "return standing(ARGV[1], KEYS[1])");

// Sets the name and country only for a live player with this secret; a named player's
// score moves into the ranking.
// KEYS: player, auth, named, unnamed. ARGV: secret hash, id, name, country. 0 when refused.
const RedisPipeline::Script kProfileScript(R"(
if redis.call('HGET', KEYS[1], 'secret') ~= ARGV[1] or redis.call('GET', KEYS[2]) ~= ARGV[2] then return 0 end
redis.call('HSET', KEYS[1], 'name', ARGV[3], 'country', ARGV[4], 'kept', '1')
redis.call('PERSIST', KEYS[1])
redis.call('PERSIST', KEYS[2])
local score = redis.call('ZSCORE', KEYS[4], ARGV[2])
if score then
  redis.call('ZADD', KEYS[3], score, ARGV[2])
  redis.call('ZREM', KEYS[4], ARGV[2])
end
return 1
)", RedisPipeline::Ack::Replicas);

// The same registration run twice is one. The address's count starts an hour at its
// first registration.
// KEYS: player, auth, address count. ARGV: secret hash, id, now (ms), seconds an unused
// player is kept (0: always), registrations an address may make in an hour (0: any).
// Answers 1 when registered, 0 when the id is taken, -seconds until the address may
// register again.
const RedisPipeline::Script kCreateScript(R"(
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
)", RedisPipeline::Ack::Replicas);

// The best ARGV[2] named players of KEYS[1], read past any whose record was removed by
// hand: {rank, name, country, score, turn, replay id} each, flat. ARGV[1]: player key
// prefix.
const RedisPipeline::Script kTopScript(R"(
local wanted = tonumber(ARGV[2])
local out = {}
local from = 0
while #out < 6 * wanted do
  local ids = redis.call('ZREVRANGE', KEYS[1], from, from + wanted - 1, 'WITHSCORES')
  for i = 1, #ids, 2 do
    local p = redis.call('HMGET', ARGV[1] .. ids[i], 'name', 'country', 'turn', 'replay')
    if p[1] and p[1] ~= '' and #out < 6 * wanted then
      for _, v in ipairs({from + (i + 1) / 2, p[1], p[2] or '', ids[i + 1], p[3] or '0', p[4] or ''}) do
        out[#out + 1] = v
      end
    end
  end
  from = from + #ids / 2
  if #ids < 2 * wanted then break end
end
return out
)");

// Counts one event in KEYS[1], a key of its own for each second, gone two seconds
// later; 1 while the count stays within ARGV[1]. A count lost to a fail-over only lets
// a few more through for a second, so it waits for no replica.
const RedisPipeline::Script kAllowScript(R"(
local n = redis.call('INCR', KEYS[1])
if n == 1 then redis.call('EXPIRE', KEYS[1], 2) end
if n > tonumber(ARGV[1]) then return 0 end
return 1
)");

// KEYS: auth. ARGV: player key prefix, secret hash. When the player registered (ms), or
// false for a wrong secret.
const RedisPipeline::Script kRegisteredScript(R"(
local id = redis.call('GET', KEYS[1])
if not id then return false end
local p = redis.call('HMGET', ARGV[1] .. id, 'secret', 'since')
if p[1] ~= ARGV[2] then return false end
return p[2] or '0'
)");

const RedisPipeline::Script kReplayScript("return redis.call('GET', KEYS[1])");

int64_t millis(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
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

template <class T, class Read>
void RedisStore::call(const RedisPipeline::Script& script, const std::vector<std::string>& keys,
                      const std::vector<std::string>& args, Then<T> then, Read read) {
    pipe_.send(script, keys, args, [then = std::move(then), read](RedisPipeline::Reply r, std::exception_ptr e) {
        if (e) return then(Outcome<T>(e));
        std::optional<Outcome<T>> out;
        try {
            out.emplace(read(r.get()));
        } catch (const std::exception&) {
            out.emplace(std::current_exception());
        }
        then(*out);
    });
}

void RedisStore::createPlayer(const NewPlayer& p, Then<Registration> then) {
    call<Registration>(kCreateScript, {kPlayer + p.id, kAuth + p.secretHash, kRegistrations + p.address},
                       {p.secretHash, p.id, std::to_string(millis(p.now)), std::to_string(p.unusedKept.count()),
                        std::to_string(p.perAddressHourly)},
                       std::move(then), [](const redisReply* r) -> Registration {
                           const int64_t answer = number(r);
                           if (answer == 1) return {};
                           if (answer == 0) return {Refusal::IdTaken};
                           return {Refusal::AddressFull, std::chrono::seconds(-answer)};
                       });
}

void RedisStore::setProfile(const std::string& id, const std::string& secretHash, const std::string& name,
                            const std::string& country, Then<bool> then) {
    call<bool>(kProfileScript, {kPlayer + id, kAuth + secretHash, kScores, kUnnamed}, {secretHash, id, name, country},
               std::move(then), [](const redisReply* r) { return number(r) == 1; });
}

namespace {
Standing standingFrom(const redisReply* r, size_t first) {
    return {number(r->element[first]) + 1, number(r->element[first + 1]), number(r->element[first + 2])};
}
}  // namespace

void RedisStore::registeredAt(const std::string& secretHash,
                              Then<std::optional<std::chrono::system_clock::time_point>> then) {
    using When = std::optional<std::chrono::system_clock::time_point>;
    call<When>(kRegisteredScript, {kAuth + secretHash}, {kPlayer, secretHash}, std::move(then),
               [](const redisReply* r) -> When {
                   if (r->type != REDIS_REPLY_STRING) return std::nullopt;
                   return std::chrono::system_clock::time_point(std::chrono::milliseconds(number(r)));
               });
}

void RedisStore::replay(const std::string& id, Then<std::optional<std::string>> then) {
    call<std::optional<std::string>>(kReplayScript, {kReplay + id}, {}, std::move(then),
                                     [](const redisReply* r) -> std::optional<std::string> {
                                         if (r->type != REDIS_REPLY_STRING) return std::nullopt;
                                         return std::string(r->str, r->len);
                                     });
}

void RedisStore::submit(const Attempt& a, Then<Submission> then) {
    call<Submission>(kSubmitScript, {kAuth + a.secretHash, kScores, kUnnamed, kReplay + a.replayId},
                     {kPlayer, a.secretHash, std::to_string(a.score), std::to_string(a.turn),
                      std::to_string(millis(a.registeredBy)), kReplay, a.replayId, a.replay},
                     std::move(then), [](const redisReply* r) {
                         if (r->type != REDIS_REPLY_ARRAY || r->elements == 0)
                             throw std::runtime_error("Redis answered a submission oddly");
                         Submission s;
                         switch (number(r->element[0])) {
                         case 0: s.refusal = Refusal::WrongSecret; break;
                         case 1:
                             s.refusal = Refusal::TooManyTurns;
                             if (r->elements == 2)
                                 s.since = std::chrono::system_clock::time_point(
                                     std::chrono::milliseconds(number(r->element[1])));
                             break;
                         default:
                             if (r->elements != 4) throw std::runtime_error("Redis answered a submission oddly");
                             s.standing = standingFrom(r, 1);
                         }
                         return s;
                     });
}

void RedisStore::allow(const std::string& key, int perSecond, std::chrono::system_clock::time_point now,
                       Then<bool> then) {
    const int64_t second = millis(now) / 1000;
    call<bool>(kAllowScript, {kAllowance + key + ":" + std::to_string(second)}, {std::to_string(perSecond)},
               std::move(then), [](const redisReply* r) { return number(r) == 1; });
}

void RedisStore::standingOf(const std::string& id, Then<std::optional<Standing>> then) {
    call<std::optional<Standing>>(kStandingScript, {kPlayer + id, kScores, kUnnamed}, {id}, std::move(then),
                                  [](const redisReply* r) -> std::optional<Standing> {
                                      if (r->type != REDIS_REPLY_ARRAY || r->elements != 3) return std::nullopt;
                                      return standingFrom(r, 0);
                                  });
}

void RedisStore::top(int limit, Then<std::vector<Entry>> then) {
    if (limit <= 0) return then(Outcome<std::vector<Entry>>(std::vector<Entry>{}));
    call<std::vector<Entry>>(kTopScript, {kScores}, {kPlayer, std::to_string(limit)}, std::move(then),
                             [](const redisReply* r) {
                                 std::vector<Entry> out;
                                 if (r->type != REDIS_REPLY_ARRAY)
                                     throw std::runtime_error("Redis answered a ranking oddly");
                                 for (size_t i = 0; i + 5 < r->elements; i += 6) {
                                     const redisReply* const* e = r->element + i;
                                     out.push_back({number(e[0]), text(e[2]), text(e[1]), number(e[3]), number(e[4]),
                                                    text(e[5])});
                                 }
                                 return out;
                             });
}

}  // namespace rank

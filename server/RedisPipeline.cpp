#include "server/RedisPipeline.h"

#include <openssl/sha.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <utility>
#include <array>
#include <deque>
#include <string_view>

namespace rank {
namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string sha1Hex(const std::string& text) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// A script someone waits for, or the link's own WAIT or AUTH (no script, no callback).
struct Command {
    const RedisPipeline::Script* script;  // none for a WAIT or an AUTH
    std::vector<std::string> argv;        // after the script: key count, keys, args; a WAIT's own
    RedisPipeline::Done done;
    bool byBody = false;  // EVAL with the body, as Redis did not know the hash
    bool resent = false;  // already sent once more after a connection Redis closed
    bool auth = false;
    bool isWait() const { return !script && !auth; }
    bool isOwn() const { return !script; }
    bool waits() const { return script && script->waits(); }
};

// The command in Redis's wire form, added to `out`.
void encode(const Command& c, std::string& out) {
    auto arg = [&](std::string_view a) {
        out += '$';
        out += std::to_string(a.size());
        out += "\r\n";
        out += a;
        out += "\r\n";
    };
    out += '*';
    out += std::to_string(c.argv.size() + (c.isOwn() ? 1 : 2));
    out += "\r\n";
    if (c.isOwn()) {
        arg(c.auth ? "AUTH" : "WAIT");
        for (const std::string& a : c.argv) arg(a);
        return;
    }
    arg(c.byBody ? "EVAL" : "EVALSHA");
    arg(c.byBody ? c.script->body() : c.script->sha());
    for (const std::string& a : c.argv) arg(a);
}

struct FreeReader {
    void operator()(redisReader* r) const { redisReaderFree(r); }
};

}  // namespace

RedisPipeline::Script::Script(std::string body, Ack ack) : body_(std::move(body)), sha_(sha1Hex(body_)), ack_(ack) {}

namespace {

// One connection. Everything it does runs on its context's one thread.
class Link : public std::enable_shared_from_this<Link> {
public:
    // Whether Redis is down, and apart from that whether the replicas are behind.
    using Say = std::function<void(bool bad, const std::string& why)>;
    Link(net::io_context& io, const RedisPipeline::Options& o, Say say, Say sayLate)
        : options_(o), say_(std::move(say)), sayLate_(std::move(sayLate)), io_(io), socket_(io), resolver_(io),
          timer_(io) {}

    bool onThisThread() const { return io_.get_executor().running_in_this_thread(); }
    // On the link's own thread only.
    void sendHere(Command c) { enqueue(std::move(c)); }
    // From any other thread.
    void post(Command c) {
        net::post(io_, [self = shared_from_this(), c = std::move(c)]() mutable { self->enqueue(std::move(c)); });
    }
    // Fails what is on its way; nothing is sent after it. Only once the context no
    // longer runs.
    void close() {
        closed_ = true;
        cut();
        timer_.cancel();
        failAll("the service is stopping");
    }

private:
    enum class State { Idle, Connecting, Up };

    void enqueue(Command c) {
        if (closed_) return deliver(c, nullptr, std::make_exception_ptr(StoreDown("the service is stopping")));
        if (moved()) broken("the Redis primary moved", false, true);
        if (inFlight_.empty()) progress_ = Clock::now();
        encode(c, out_);
        if (c.waits() && options_.replicas > 0) ++unwaited_;
        inFlight_.push_back(std::move(c));
        watch();
        if (state_ == State::Idle) return connect();
        flush();
    }

    void connect() {
        state_ = State::Connecting;
        progress_ = Clock::now();
        reader_.reset(redisReaderCreate());
        target_ = {options_.host, options_.port};
        if (options_.sentinel) {
            // Read first: a move between the two is then seen as one.
            movesAtConnect_ = options_.sentinel->moves();
            std::optional<Address> primary = options_.sentinel->primary();
            if (!primary) {
                // Later, not here: a failure's callback may send again, and so connect again.
                return net::post(io_, [self = shared_from_this(), gen = gen_] {
                    if (gen == self->gen_) self->broken("no Sentinel names a Redis primary", false);
                });
            }
            target_ = *primary;
        }
        resolver_.async_resolve(target_.host, std::to_string(target_.port),
                                [self = shared_from_this(), gen = gen_](boost::system::error_code ec,
                                                                        const tcp::resolver::results_type& found) {
                                    if (gen != self->gen_) return;
                                    if (ec) return self->unreachable(ec.message());
                                    net::async_connect(self->socket_, found,
                                                       [self, gen](boost::system::error_code e, const tcp::endpoint&) {
                                                           if (gen != self->gen_) return;
                                                           if (e) return self->unreachable(e.message());
                                                           self->connected();
                                                       });
                                });
    }

    void connected() {
        boost::system::error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);
        state_ = State::Up;
        served_ = false;
        progress_ = Clock::now();
        // Everything on its way goes on the new connection, in order, behind the password.
        out_.clear();
        waitOut_ = false;
        if (!options_.password.empty()) {
            Command auth{nullptr, {options_.password}, {}};
            auth.auth = true;
            inFlight_.push_front(std::move(auth));
        }
        for (const Command& c : inFlight_) encode(c, out_);
        read();
        flush();
    }

    void flush() {
        // Redis holds this connection until the WAIT on it is answered: what comes
        // meanwhile would wait there anyway, so it waits here and goes under one WAIT.
        if (writing_ || state_ != State::Up || waitOut_) return;
        if (unwaited_ > 0) {
            Command wait{nullptr, {std::to_string(options_.replicas), std::to_string(options_.replicaWait.count())}, {}};
            encode(wait, out_);
            inFlight_.push_back(std::move(wait));
            unwaited_ = 0;
            waitOut_ = true;
        }
        if (out_.empty()) return;
        writing_ = true;
        sending_.swap(out_);
        net::async_write(socket_, net::buffer(sending_),
                         [self = shared_from_this(), gen = gen_](boost::system::error_code ec, size_t) {
                             if (gen != self->gen_) return;
                             self->writing_ = false;
                             self->sending_.clear();
                             if (ec) return self->broken("Redis: " + ec.message(), closedByPeer(ec));
                             self->flush();
                         });
    }

    void read() {
        socket_.async_read_some(net::buffer(incoming_),
                                [self = shared_from_this(), gen = gen_](boost::system::error_code ec, size_t n) {
                                    if (gen != self->gen_) return;
                                    if (ec) return self->broken("Redis: " + ec.message(), closedByPeer(ec));
                                    if (self->take(n)) self->read();
                                });
    }

    // Hands out the replies the bytes complete; false when the connection broke.
    bool take(size_t n) {
        redisReaderFeed(reader_.get(), incoming_.data(), n);
        for (;;) {
            void* raw = nullptr;
            if (redisReaderGetReply(reader_.get(), &raw) != REDIS_OK) {
                broken("Redis sent something that is not a reply", false);
                return false;
            }
            if (!raw) return true;
            RedisPipeline::Reply r(static_cast<redisReply*>(raw));
            if (inFlight_.empty()) {
                broken("Redis answered what was not asked", false);
                return false;
            }
            Command c = std::move(inFlight_.front());
            inFlight_.pop_front();
            served_ = true;
            progress_ = Clock::now();
            if (c.auth) {
                if (r->type != REDIS_REPLY_ERROR) continue;
                // Its text, not the password, which Redis never repeats.
                broken("Redis at " + where() + " refused the password: " + std::string(r->str, r->len), false);
                return false;
            }
            if (c.isWait()) waited(std::move(r));
            else answered(c, std::move(r));
            if (notPrimary_) {
                notPrimary_ = false;
                broken("Redis at " + where() + " is no longer the primary", false, true);
                return false;
            }
        }
    }

    // The scripts before this WAIT are answered: done if enough replicas have them.
    void waited(RedisPipeline::Reply r) {
        const bool enough = r->type == REDIS_REPLY_INTEGER && r->integer >= options_.replicas;
        // An error here is a replica refusing WAIT: the primary moved.
        if (r->type == REDIS_REPLY_ERROR) notPrimary_ = true;
        const std::string why =
            "no replica confirmed the write within " + std::to_string(options_.replicaWait.count()) + " ms";
        sayLate_(!enough, why);
        const auto late = std::make_exception_ptr(NotReplicated(why));
        waitOut_ = false;
        for (auto& [c, reply] : std::exchange(held_, {}))
            enough ? deliver(c, std::move(reply), nullptr) : deliver(c, nullptr, late);
        flush();
    }

    void answered(Command& c, RedisPipeline::Reply r) {
        if (r->type != REDIS_REPLY_ERROR) {
            say_(false, {});
            if (!c.waits() || options_.replicas == 0) return deliver(c, std::move(r), nullptr);
            held_.emplace_back(std::move(c), std::move(r));
            return;
        }
        const std::string text(r->str, r->len);
        // Without the password Redis refuses a command, or a long one outright, and
        // closes the connection.
        if (text.starts_with("NOAUTH") || text.find("unauthenticated") != std::string::npos) {
            const std::string why = "Redis at " + where() + " asks for a password: " + text;
            say_(true, why);
            return deliver(c, nullptr, std::make_exception_ptr(StoreDown(why)));
        }
        // A Redis still loading its file after a restart, or one that cannot write its
        // file, is not up.
        if (text.starts_with("LOADING") || text.starts_with("MISCONF")) {
            say_(true, "Redis: " + text);
            return deliver(c, nullptr, std::make_exception_ptr(StoreDown("Redis: " + text)));
        }
        // A primary demoted by a fail-over: the rest goes to the new one.
        if (text.starts_with("READONLY")) {
            notPrimary_ = true;
            return deliver(c, nullptr, std::make_exception_ptr(StoreDown("Redis: " + text)));
        }
        say_(false, {});
        if (text.starts_with("NOSCRIPT") && !c.byBody) {
            c.byBody = true;  // behind what is on its way: replies still come in order
            encode(c, out_);
            if (c.waits() && options_.replicas > 0) ++unwaited_;
            inFlight_.push_back(std::move(c));
            return flush();
        }
        deliver(c, nullptr, std::make_exception_ptr(std::runtime_error("Redis refused a command: " + text)));
    }

    // While commands are on their way, a connection that does not move is given up.
    void watch() {
        if (watching_ || inFlight_.empty()) return;
        watching_ = true;
        const auto tick = std::max(std::chrono::milliseconds(10),
                                   std::min(options_.connectTimeout, options_.commandTimeout) / 5);
        timer_.expires_after(tick);
        timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            self->watching_ = false;
            if (ec || self->closed_ || self->inFlight_.empty()) return;
            if (self->moved()) self->broken("the Redis primary moved", false, true);
            const bool connecting = self->state_ == State::Connecting;
            const auto limit = connecting ? self->options_.connectTimeout : self->options_.commandTimeout;
            if (Clock::now() - self->progress_ >= limit) {
                const std::string ms = std::to_string(limit.count()) + " ms";
                if (connecting) self->unreachable("no connection within " + ms);
                else self->broken("Redis: no answer within " + ms, false);
            }
            self->watch();
        });
    }

    std::string where() const { return target_.host + ":" + std::to_string(target_.port); }

    void unreachable(const std::string& why) { broken("Redis at " + where() + " cannot be reached: " + why, false); }

    bool moved() const {
        return options_.sentinel && state_ != State::Idle && options_.sentinel->moves() != movesAtConnect_;
    }

    // The connection is gone. One that had answered and was then closed by Redis (a
    // restart), or one to a primary that moved (`resend`), sends what it had left again,
    // once; otherwise all of it fails. Scripts answered but not yet confirmed by a WAIT
    // count as left: every script gives the same outcome twice.
    void broken(const std::string& why, bool byPeer, bool resend = false) {
        const bool stale = resend || (served_ && byPeer);
        if (options_.sentinel) options_.sentinel->poke();
        cut();
        std::deque<Command> left;
        for (auto& held : std::exchange(held_, {})) left.push_back(std::move(held.first));
        for (Command& c : std::exchange(inFlight_, {}))
            if (!c.isOwn()) left.push_back(std::move(c));
        // Sorted out before any callback runs: a callback may send again.
        std::deque<Command> failed;
        unwaited_ = 0;
        for (Command& c : left) {
            if (stale && !c.resent) {
                if (c.waits() && options_.replicas > 0) ++unwaited_;
                c.resent = true;
                inFlight_.push_back(std::move(c));
            } else {
                failed.push_back(std::move(c));
            }
        }
        if (!inFlight_.empty()) connect();
        else say_(true, why);
        const auto down = std::make_exception_ptr(StoreDown(why));
        for (Command& c : failed) deliver(c, nullptr, down);
    }

    void cut() {
        ++gen_;
        boost::system::error_code ignored;
        resolver_.cancel();
        socket_.close(ignored);
        state_ = State::Idle;
        writing_ = waitOut_ = false;
        sending_.clear();
        out_.clear();
    }

    void failAll(const std::string& why) {
        const auto e = std::make_exception_ptr(StoreDown(why));
        for (auto& held : std::exchange(held_, {})) deliver(held.first, nullptr, e);
        for (Command& c : std::exchange(inFlight_, {}))
            if (!c.isOwn()) deliver(c, nullptr, e);
        unwaited_ = 0;
    }

    void deliver(Command& c, RedisPipeline::Reply r, std::exception_ptr e) {
        try {
            c.done(std::move(r), e);
        } catch (const std::exception& x) {
            if (options_.log) options_.log(std::string("a Redis reply's handler failed: ") + x.what());
        }
    }

    static bool closedByPeer(const boost::system::error_code& ec) {
        return ec == net::error::eof || ec == net::error::connection_reset || ec == net::error::broken_pipe;
    }

    const RedisPipeline::Options& options_;
    Say say_, sayLate_;
    net::io_context& io_;
    tcp::socket socket_;
    tcp::resolver resolver_;
    net::steady_timer timer_;
    std::unique_ptr<redisReader, FreeReader> reader_;
    std::deque<Command> inFlight_;  // sent or to be sent, in order; replies come in this order
    // Answered scripts whose writes wait for the next WAIT's reply.
    std::deque<std::pair<Command, RedisPipeline::Reply>> held_;
    size_t unwaited_ = 0;  // scripts in inFlight_ that want a WAIT and have none after them yet
    Address target_;
    uint64_t movesAtConnect_ = 0;
    std::string out_, sending_;     // to write; being written
    std::array<char, 64 * 1024> incoming_{};
    State state_ = State::Idle;
    uint64_t gen_ = 0;  // a callback from a connection since cut is ignored
    bool writing_ = false, served_ = false, watching_ = false, closed_ = false, notPrimary_ = false;
    bool waitOut_ = false;  // a WAIT written and not yet answered
    Clock::time_point progress_;
};

}  // namespace

struct RedisPipeline::Impl {
    Impl(Options o, const std::vector<net::io_context*>& contexts)
        : options(std::move(o)) {
        for (net::io_context* c : contexts)
            links.push_back(std::make_shared<Link>(
                *c, options, [this](bool isDown, const std::string& why) { tell(down_, isDown, why, "Redis is back"); },
                [this](bool isLate, const std::string& why) {
                    tell(late_, isLate, why, "the replicas confirm the writes again");
                }));
    }
    ~Impl() {
        for (auto& l : links) l->close();
    }
    // Told once each way, whichever connection notices first; read first, as every
    // reply says so and a write would bounce between the threads.
    void tell(std::atomic<bool>& state, bool bad, const std::string& why, const char* good) {
        if (state.load(std::memory_order_relaxed) == bad) return;
        if (state.exchange(bad) != bad && options.log) options.log(bad ? why : good);
    }

    Options options;
    std::atomic<bool> down_{false}, late_{false};
    std::vector<std::shared_ptr<Link>> links;
    std::atomic<size_t> next{0};
};

RedisPipeline::RedisPipeline(Options options, const std::vector<net::io_context*>& contexts)
    : impl_(std::make_unique<Impl>(std::move(options), contexts)) {
    if (impl_->links.empty()) throw std::invalid_argument("a Redis pipeline needs at least one context");
}

RedisPipeline::~RedisPipeline() = default;

void RedisPipeline::send(const Script& script, const std::vector<std::string>& keys,
                         const std::vector<std::string>& args, Done done) {
    Command c{&script, {}, std::move(done)};
    c.argv.reserve(1 + keys.size() + args.size());
    c.argv.push_back(std::to_string(keys.size()));
    c.argv.insert(c.argv.end(), keys.begin(), keys.end());
    c.argv.insert(c.argv.end(), args.begin(), args.end());
    auto& links = impl_->links;
    for (auto& l : links)
        if (l->onThisThread()) return l->sendHere(std::move(c));
    links[impl_->next.fetch_add(1, std::memory_order_relaxed) % links.size()]->post(std::move(c));
}

}  // namespace rank

#include "server/HttpServer.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rank::http {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = net::ip::tcp;
using namespace std::chrono_literals;

class Session;

}  // namespace

struct Server::Impl {
    explicit Impl(Options o) : options(std::move(o)), contexts(makeContexts(options.ioThreads)) {
        for (auto& c : contexts) busy.emplace_back(c->get_executor());
    }
    // One context a thread, so a connection's work never runs on two threads at once and
    // nothing it does waits for another thread.
    static std::vector<std::unique_ptr<net::io_context>> makeContexts(int threads) {
        if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4);
        std::vector<std::unique_ptr<net::io_context>> out;
        for (int i = 0; i < threads; ++i) out.push_back(std::make_unique<net::io_context>(1));
        return out;
    }

    void accept();
    void beginStop();
    void watchStop(std::chrono::steady_clock::time_point until);
    void finish() {
        for (auto& c : contexts) c->stop();
        door.stop();
    }
    std::vector<std::shared_ptr<Session>> live();
    void log(const std::string& line) {
        if (options.log) options.log(line);
    }

    Options options;
    // Declared before the contexts, which may still hold sessions when they go.
    std::mutex lock;
    std::unordered_map<const Session*, std::weak_ptr<Session>> sessions;
    std::atomic<size_t> open{0};
    std::atomic<bool> stopping{false};
    std::vector<std::unique_ptr<net::io_context>> contexts;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;  // until finish()
    size_t nextContext = 0;
    // The acceptor and the stop have a thread of their own: a burst of new connections
    // is taken at once, not behind some connections' requests.
    net::io_context door{1};
    net::executor_work_guard<net::io_context::executor_type> doorOpen{door.get_executor()};
    net::io_context::executor_type control = door.get_executor();
    tcp::acceptor acceptor{control};
    net::steady_timer timer{control};
};

namespace {

Request readSoFar(const bhttp::request<bhttp::string_body>& m, const std::string& remote) {
    Request r;
    r.method = std::string(m.method_string());
    parseTarget(std::string(m.target()), r);
    for (const auto& f : m) r.headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    r.remote_addr = remote;
    return r;
}

// One connection. Everything it does runs on its context's one thread; an answer given
// on another thread comes back there. One connection has one request in hand at a
// time, so its answers go out in the order asked.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(Server::Impl& server, tcp::socket socket)
        : server_(server), executor_(socket.get_executor()), stream_(std::move(socket)) {
        beast::error_code ec;
        const auto peer = stream_.socket().remote_endpoint(ec);
        if (!ec) remote_ = peer.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);  // answers go out as written
        ++server_.open;
    }
    ~Session() {
        --server_.open;
        std::lock_guard<std::mutex> guard(server_.lock);
        server_.sessions.erase(this);
    }

    // full: past the connection cap, answered 503 and closed.
    void start(bool full) {
        net::dispatch(executor_, [self = shared_from_this(), full] {
            if (full) {
                self->busy_ = true;
                self->parser_.emplace();
                return self->refuse(503, "the service has too many connections");
            }
            self->next();
        });
    }
    // Stopping: an idle connection closes now, a busy one after its answer.
    void drain() {
        net::post(executor_, [self = shared_from_this()] {
            self->stopping_ = true;
            beast::error_code ec;
            // Bytes already here are a request sent before the stop: it is answered.
            if (!self->busy_ && self->buffer_.size() == 0 && self->stream_.socket().available(ec) == 0) self->close();
        });
    }
    void abort() {
        net::post(executor_, [self = shared_from_this()] { self->close(); });
    }

private:
    const Server::Options& options() const { return server_.options; }

    void next() {
        busy_ = false;
        if (stopping_) return close();
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(options().maxHeaderBytes));
        // The largest cap until the path is known: the parser checks a length given
        // as the header ends.
        bodyLimit_ = options().maxBodyBytes;
        for (const auto& [path, cap] : options().largerBodies) bodyLimit_ = std::max(bodyLimit_, cap);
        parser_->body_limit(bodyLimit_);
        if (buffer_.size() > 0) return begin();  // pipelined
        stream_.expires_after(options().idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
            self->buffer_.commit(n);
            if (ec) return self->close();
            self->begin();
        });
    }

    // The request's first bytes are here: all of it must come within the request timeout.
    void begin() {
        busy_ = true;
        stream_.expires_after(options().requestTimeout);
        bhttp::async_read_header(stream_, buffer_, *parser_,
                                 [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
    }

    void onHeader(beast::error_code ec) {
        if (ec) return fail(ec);
        const auto& head = parser_->get();
        size_t fields = 0, lengths = 0;
        for (const auto& f : head) {
            ++fields;
            if (f.name() == bhttp::field::content_length) ++lengths;
        }
        if (fields > options().maxHeaderFields) return refuse(431, "too many header fields");
        // The parser takes a repeated equal length; a proxy before us might not have.
        if (lengths > 1 || head[bhttp::field::content_length].find(',') != beast::string_view::npos)
            return refuse(400, "more than one Content-Length");
        const beast::string_view target = head.target();
        const beast::string_view path = target.substr(0, target.find('?'));
        bodyLimit_ = options().maxBodyBytes;
        for (const auto& [p, cap] : options().largerBodies)
            if (path == p) bodyLimit_ = cap;
        parser_->body_limit(bodyLimit_);  // what chunks may still add up to
        // A body too large is refused before it is sent, also to a client that asks first.
        if (parser_->content_length() && *parser_->content_length() > bodyLimit_) return fail(bhttp::error::body_limit);
        if (!beast::iequals(head[bhttp::field::expect], "100-continue")) return readBody();
        auto go = std::make_shared<bhttp::response<bhttp::empty_body>>(bhttp::status::continue_, head.version());
        bhttp::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code e, size_t) {
            if (e) return self->close();
            self->readBody();
        });
    }

    void readBody() {
        bhttp::async_read(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code e, size_t) { self->onBody(e); });
    }

    void onBody(beast::error_code ec) {
        if (ec) return fail(ec);
        stream_.expires_never();  // the handler's time is not the client's
        auto& m = parser_->get();
        keepAlive_ = m.keep_alive();
        head_ = m.method() == bhttp::verb::head;
        version_ = m.version();
        auto req = std::make_shared<Request>(readSoFar(m, remote_));
        req->body = std::move(m.body());
        Respond respond = [answer = std::make_shared<Answer>(shared_from_this(), req)](Response res) {
            answer->give(std::move(res));
        };
        if (!options().handle) return respond(ownRefusal(404, "no such resource"));
        try {
            options().handle(*req, respond);
        } catch (const std::exception& e) {
            server_.log(std::string("a request failed: ") + e.what());
            respond(ownRefusal(500, "internal error"));
        }
    }

    // The one answer a request gets, from whichever thread has it; a request nobody
    // answered is answered 500 when the last responder goes.
    class Answer {
    public:
        Answer(std::shared_ptr<Session> session, std::shared_ptr<Request> req)
            : session_(std::move(session)), req_(std::move(req)) {}
        ~Answer() {
            if (given_.exchange(true)) return;
            session_->server_.log("a request was left unanswered");
            send(session_->ownRefusal(500, "internal error"));
        }
        Answer(const Answer&) = delete;
        Answer& operator=(const Answer&) = delete;
        void give(Response res) {
            if (!given_.exchange(true)) send(std::move(res));
        }

    private:
        void send(Response res) {
            net::dispatch(session_->executor_, [s = session_, req = req_, res = std::move(res)]() mutable {
                s->answer(*req, res);
            });
        }
        std::shared_ptr<Session> session_;
        std::shared_ptr<Request> req_;
        std::atomic<bool> given_{false};
    };

    void fail(beast::error_code ec) {
        if (ec == bhttp::error::header_limit) return refuse(431, "the request's header is too large");
        if (ec == bhttp::error::body_limit)
            return refuse(413, "the body is larger than " + std::to_string(bodyLimit_) + " bytes");
        // A malformed request; not a closed connection or one past its time.
        if (ec.category() == bhttp::make_error_code(bhttp::error::bad_method).category() &&
            ec != bhttp::error::end_of_stream && ec != bhttp::error::partial_message)
            return refuse(400, "malformed request: " + ec.message());
        close();
    }

    Response ownRefusal(int status, const std::string& why) const {
        Response res;
        res.status = status;
        if (options().refuse) options().refuse(res, status, why);
        else res.set_content(why, "text/plain");
        return res;
    }

    // The server's own refusal; the connection closes after it, since what follows in
    // it cannot be trusted to start a request.
    void refuse(int status, const std::string& why) {
        keepAlive_ = false;
        head_ = false;
        Response res = ownRefusal(status, why);
        if (status == 503) res.set_header("Retry-After", "1");
        answer(readSoFar(parser_->get(), remote_), res);
    }

    void answer(const Request& req, Response& res) {
        if (options().finish) options().finish(req, res);
        auto out = std::make_shared<bhttp::response<bhttp::string_body>>();
        out->version(version_);
        out->result(static_cast<unsigned>(res.status));
        for (const auto& [name, value] : res.headers) out->insert(name, value);
        ++served_;
        const bool keep = keepAlive_ && !stopping_ && served_ < options().requestsPerConnection;
        out->keep_alive(keep);
        if (head_) {
            out->content_length(res.body.size());
        } else {
            out->body() = std::move(res.body);
            out->prepare_payload();
        }
        stream_.expires_after(options().writeTimeout);
        bhttp::async_write(stream_, *out, [self = shared_from_this(), out, keep](beast::error_code ec, size_t) {
            if (ec) return self->close();
            if (!keep) return self->closeGently();
            self->next();
        });
    }

    // What the client still sends is read and dropped for a moment, so that closing
    // does not reset the connection before it has read the answer.
    void closeGently() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        if (ec) return close();
        stream_.expires_after(500ms);
        discard();
    }
    void discard() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->close();
            self->discard();
        });
    }

    void close() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
    }

    Server::Impl& server_;
    net::any_io_executor executor_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<bhttp::request_parser<bhttp::string_body>> parser_;
    std::string remote_;
    int served_ = 0;
    unsigned version_ = 11;
    bool keepAlive_ = true;
    bool head_ = false;
    size_t bodyLimit_ = 0;  // this request's
    bool busy_ = false;  // past a request's first byte and not yet answered
    bool stopping_ = false;
};

}  // namespace

std::vector<std::shared_ptr<Session>> Server::Impl::live() {
    std::vector<std::shared_ptr<Session>> out;
    std::lock_guard<std::mutex> guard(lock);
    for (auto& [_, weak] : sessions)
        if (auto s = weak.lock()) out.push_back(std::move(s));
    return out;
}

void Server::Impl::accept() {
    if (stopping) return;
    auto& context = *contexts[nextContext++ % contexts.size()];
    acceptor.async_accept(context.get_executor(), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || stopping) return;
        if (ec) {
            // Out of descriptors, most likely: try again once some have closed.
            timer.expires_after(50ms);
            timer.async_wait([this](beast::error_code e) {
                if (!e) accept();
            });
            return;
        }
        const size_t cap = options.maxConnections;
        // Refusals take a moment to close; past twice the cap they are not even answered.
        if (open.load() >= 2 * cap) {
            beast::error_code ignored;
            socket.close(ignored);
        } else {
            auto s = std::make_shared<Session>(*this, std::move(socket));
            {
                std::lock_guard<std::mutex> guard(lock);
                sessions.emplace(s.get(), s);
            }
            s->start(open.load() > cap);
        }
        accept();
    });
}

void Server::Impl::beginStop() {
    if (stopping.exchange(true)) return;
    beast::error_code ec;
    acceptor.close(ec);
    timer.cancel();
    for (auto& s : live()) s->drain();
    watchStop(std::chrono::steady_clock::now() + options.stopDeadline);
}

// Until every connection has closed, or the deadline, after which the rest are cut.
void Server::Impl::watchStop(std::chrono::steady_clock::time_point until) {
    if (open.load() == 0) return finish();
    if (std::chrono::steady_clock::now() >= until) {
        for (auto& s : live()) s->abort();
        // A moment for the cuts to happen; an answer still waiting on Redis is dropped.
        timer.expires_after(100ms);
        timer.async_wait([this](beast::error_code) { finish(); });
        return;
    }
    timer.expires_after(20ms);
    timer.async_wait([this, until](beast::error_code) { watchStop(until); });
}

Server::Server(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { stop(); }

int Server::bind(const std::string& host, int port) {
    auto& a = impl_->acceptor;
    beast::error_code ec;
    const std::string where = host + ":" + std::to_string(port);
    tcp::resolver resolver(impl_->door);
    auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) {
        impl_->log("cannot listen on " + where + ": " + (ec ? ec.message() : "no such address"));
        return -1;
    }
    const tcp::endpoint at = found.begin()->endpoint();
    // SO_REUSEADDR only rebinds past TIME_WAIT; a port that another process listens on
    // is refused (there is no SO_REUSEPORT here).
    a.open(at.protocol(), ec);
    if (!ec) a.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) a.bind(at, ec);
    if (!ec) a.listen(impl_->options.backlog, ec);
    if (ec) {
        impl_->log("cannot listen on " + where + ": " + ec.message());
        beast::error_code ignored;
        a.close(ignored);
        return -1;
    }
    return a.local_endpoint().port();
}

size_t Server::openConnections() const { return impl_->open.load(); }

std::vector<boost::asio::io_context*> Server::contexts() const {
    std::vector<boost::asio::io_context*> out;
    for (auto& c : impl_->contexts) out.push_back(c.get());
    return out;
}

bool Server::run() {
    if (!impl_->acceptor.is_open()) return false;
    net::post(impl_->control, [this] { impl_->accept(); });
    auto& contexts = impl_->contexts;
    std::vector<std::thread> threads;
    for (auto& c : contexts) threads.emplace_back([c = c.get()] { c->run(); });
    impl_->door.run();
    for (auto& t : threads) t.join();
    return true;
}

void Server::stop() {
    net::post(impl_->control, [this] { impl_->beginStop(); });
}

}  // namespace rank::http

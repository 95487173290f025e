#pragma once
// HTTP/1.1 on Boost.Beast: a few threads do the I/O of every connection, event-driven,
// and hand each complete request to a small pool of handler threads, which may block
// (on Redis). An idle connection costs no thread. Keep-alive and pipelining (answers in
// the order asked); limits on connections, header size and count, body size, and time.
//
//   http::Server server(options);          // options.handle answers each request
//   int port = server.bind("127.0.0.1", 0);
//   server.run();                          // until stop() and the drain after it
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/Http.h"

namespace rank::http {

class Server {
public:
    struct Options {
        // 0: one a core, from 2 to 8.
        int ioThreads = 0;
        int handlerThreads = 16;
        // Past this many open connections a new one is answered 503 and closed.
        size_t maxConnections = 10000;
        int backlog = 4096;
        size_t maxHeaderBytes = 8192;
        size_t maxHeaderFields = 100;
        size_t maxBodyBytes = 1024;
        // A request's head and body must come within this of its first byte.
        std::chrono::milliseconds requestTimeout{5000};
        // A keep-alive connection waits this long for its next request.
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
        // After stop(), requests already begun have this long to be answered.
        std::chrono::milliseconds stopDeadline{5000};
        // Requests one connection may carry; 1 closes each after its answer.
        int requestsPerConnection = 100000;

        // Runs on the connection's I/O thread first: answers what needs no wait (a read
        // from a fresh copy, a refusal) and says so; everything else goes to `handle`.
        // It must never block.
        std::function<bool(Request&, Response&)> answerAtOnce;
        // Runs on a handler thread.
        std::function<void(Request&, Response&)> handle;
        // The server's own refusals (400, 413, 431, 503 when full): fills in the body.
        std::function<void(Response&, int status, const std::string& why)> refuse;
        // Every answer, the server's own refusals too, just before it goes out; the
        // request has what was read of it.
        std::function<void(const Request&, Response&)> finish;
        std::function<void(const std::string&)> log;
    };

    explicit Server(Options options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The port bound (the one asked for, or a free one for 0), or -1 (said in the log):
    // a port another process listens on is refused.
    int bind(const std::string& host, int port);
    size_t openConnections() const;
    // Serves until stop(); then stops accepting, answers the requests begun, closes idle
    // connections and returns, at most stopDeadline later. False when it could not serve.
    bool run();
    // From any thread, more than once.
    void stop();

    struct Impl;  // the Beast side, in the .cpp

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rank::http

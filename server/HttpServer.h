#pragma once
// HTTP/1.1 on Boost.Beast: a few threads do the I/O of every connection, event-driven.
// A request is handed to the service on its connection's thread, which answers it then
// or later, from any thread (once Redis has answered): no thread waits for a request,
// and an idle connection costs none. Keep-alive and pipelining (answers in the order
// asked); limits on connections, header size and count, body size, and time.
//
//   http::Server server(options);          // options.handle answers each request
//   int port = server.bind("127.0.0.1", 0);
//   server.run();                          // until stop() and the drain after it
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "server/Http.h"

namespace boost::asio {
class io_context;
}

namespace rank::http {

class Server {
public:
    struct Options {
        // Threads, each with a context of its own; 0: one a core, from 2 to 4 (past 4,
        // measured on 15 cores, they only wake each other).
        int ioThreads = 0;
        // Past this many open connections a new one is answered 503 and closed.
        size_t maxConnections = 10000;
        int backlog = 4096;
        size_t maxHeaderBytes = 8192;
        size_t maxHeaderFields = 100;
        size_t maxBodyBytes = 1024;
        // Paths (without the query) whose bodies may be larger, each with its own cap.
        std::vector<std::pair<std::string, size_t>> largerBodies;
        // A request's head and body must come within this of its first byte.
        std::chrono::milliseconds requestTimeout{5000};
        // A keep-alive connection waits this long for its next request.
        std::chrono::milliseconds idleTimeout{5000};
        std::chrono::milliseconds writeTimeout{5000};
        // After stop(), requests already begun have this long to be answered.
        std::chrono::milliseconds stopDeadline{5000};
        // Requests one connection may carry; 1 closes each after its answer.
        int requestsPerConnection = 100000;

        // Runs on the connection's I/O thread and must never block. The request lives
        // until it is answered; a responder dropped without answering answers 500.
        std::function<void(Request&, Respond)> handle;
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
    // The threads' contexts: work posted there runs beside the connections, on the same
    // threads (the service's connections to Redis).
    std::vector<boost::asio::io_context*> contexts() const;
    // Serves until stop(); then stops accepting, answers the requests begun, closes idle
    // connections and returns, at most stopDeadline later (an answer that comes after it
    // is dropped). False when it could not serve.
    bool run();
    // From any thread, more than once.
    void stop();

    struct Impl;  // the Beast side, in the .cpp

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rank::http

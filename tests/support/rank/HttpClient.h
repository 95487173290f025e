#pragma once
// HTTP/1.1 over a plain socket, for tests: nothing is added to or hidden from what goes
// over the wire, so a test can send exactly the bytes it means (pipelined, malformed,
// slow) and see exactly what comes back.
//
//   Connection c(port);  c.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");  auto r = c.read();
//   Client(port).Post("/v1/scores", {{"Authorization", "Bearer ..."}}, body, "application/json");
#include <chrono>
#include <optional>
#include <string>

#include "server/Http.h"

namespace rank_testing {

using Headers = rank::http::Fields;

struct Reply {
    int status = 0;
    Headers headers;
    std::string body;
    std::string get_header_value(const std::string& name) const { return rank::http::fieldValue(headers, name); }
    bool has_header(const std::string& name) const;
};

class Connection {
public:
    explicit Connection(int port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // The next answer, or none when the connection closed or nothing came in time.
    std::optional<Reply> read(std::chrono::milliseconds within = std::chrono::seconds(5));
    // True when the server closes the connection (nothing more to read) in time.
    bool closedByServer(std::chrono::milliseconds within);

private:
    bool fill(std::chrono::steady_clock::time_point deadline);
    int fd_ = -1;
    std::string buffer_;
};

// Requests on one keep-alive connection, opened again when the server closed it.
class Client {
public:
    explicit Client(int port) : port_(port) {}
    std::optional<Reply> Get(const std::string& path, const Headers& headers = {});
    std::optional<Reply> Post(const std::string& path, const Headers& headers = {}, const std::string& body = {},
                              const std::string& type = {});
    std::optional<Reply> Put(const std::string& path, const Headers& headers = {}, const std::string& body = {},
                             const std::string& type = {});
    std::optional<Reply> send(const std::string& method, const std::string& path, const Headers& headers,
                              const std::string& body, const std::string& type);

private:
    int port_;
    std::optional<Connection> conn_;
};

}  // namespace rank_testing

/*
 * Speaks HTTP/1.1 over a loopback socket. Connection::read() has fill() add bytes to buffer_ until
 * a head and its body are complete, then cuts that answer off the front and leaves the rest for
 * the next call, so pipelined answers come out in order. Client writes the request text and keeps
 * one Connection between requests, replacing it after a failure or an announced close.
 */
#include "support/rank/HttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace rank_testing {

bool Reply::has_header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
    return false;
}

Connection::Connection(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect does not throw: fd_ stays -1, and connected() tells the caller.
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Connection::~Connection() {
    if (fd_ >= 0) ::close(fd_);
}

bool Connection::send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        // The socket may take only part of the bytes, hence the loop. Without MSG_NOSIGNAL,
        // writing to a closed peer would raise SIGPIPE and could end the test process.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Does at most one recv. The deadline is a point in time, not a duration, so an answer that
// trickles in cannot stretch the wait. Timeout, close and error all give false.
bool Connection::fill(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (fd_ < 0 || left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
}

std::optional<Reply> Connection::read(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    size_t end;
    while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
        if (!fill(deadline)) return std::nullopt;
    Reply r;
    const std::string head = buffer_.substr(0, end);
    // Marks the line break before the next field. The head was cut before its blank line, so the
    // last field has no break after it and the loop ends there.
    size_t line = head.find("\r\n");
    r.status = std::atoi(head.c_str() + head.find(' ') + 1);
    while (line != std::string::npos) {
        const size_t start = line + 2, next = head.find("\r\n", start);
        const std::string field = head.substr(start, next == std::string::npos ? std::string::npos : next - start);
        const size_t colon = field.find(':');
        if (colon != std::string::npos)
            r.headers.emplace_back(field.substr(0, colon), field.substr(field.find_first_not_of(' ', colon + 1)));
        line = next;
    }
    // Text without digits counts as 0, which gives an empty body. With end = 40 and a length of 5,
    // the body starts at 44 and the answer takes 49 bytes of the buffer.
    const size_t length = std::strtoul(r.get_header_value("Content-Length").c_str(), nullptr, 10);
    while (buffer_.size() < end + 4 + length)
        if (!fill(deadline)) return std::nullopt;
    r.body = buffer_.substr(end + 4, length);
    buffer_.erase(0, end + 4 + length);
    return r;
}

// Throws away whatever arrives while it waits, so read() cannot return those bytes later. A
// receive error counts as closed too.
bool Connection::closedByServer(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 10) != 1) continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return true;
    }
    return false;
}

std::optional<Reply> Client::Get(const std::string& path, const Headers& headers) {
    return send("GET", path, headers, {}, {});
}
std::optional<Reply> Client::Post(const std::string& path, const Headers& headers, const std::string& body,
                                  const std::string& type) {
    return send("POST", path, headers, body, type);
}
std::optional<Reply> Client::Put(const std::string& path, const Headers& headers, const std::string& body,
                                 const std::string& type) {
    return send("PUT", path, headers, body, type);
}

std::optional<Reply> Client::send(const std::string& method, const std::string& path, const Headers& headers,
                                  const std::string& body, const std::string& type) {
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [k, v] : headers) req += k + ": " + v + "\r\n";
    if (!type.empty()) req += "Content-Type: " + type + "\r\n";
    // Sent for an empty body too, as 0, so the server knows that no body follows.
    if (method != "GET") req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    // A kept connection the server has since closed fails at once: try a fresh one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool fresh = !conn_ || !conn_->connected();
        if (fresh) conn_.emplace(port_);
        if (conn_->send(req))
            if (auto r = conn_->read()) {
                if (r->get_header_value("Connection") == "close") conn_.reset();
                return r;
            }
        conn_.reset();
        // Only a reused connection earns a second try; a new one that fails ends the request.
        if (fresh) break;
    }
    return std::nullopt;
}

}  // namespace rank_testing

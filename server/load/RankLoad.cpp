// volley-rank-load: drives a running volley-rank from many concurrent clients for a
// bounded time and reports throughput and latency; then checks that every submission
// the service acknowledged is still its player's best (the fault run kills Redis in the
// middle).
//   volley-rank-load --port N [--clients 64] [--seconds 10] [--players 1000] [--reads-only 1] [--fresh 1]
// Phases: register and name clients x players, submissions for --seconds, ranking reads for
// --seconds, verification. --reads-only: the ranking reads alone, and how many clients
// never got an answer; --fresh: a new connection for each request (its connect timed
// too), as clients without keep-alive do. The service must run without its per-address
// limits (--address-rate 0 --registrations-per-hour 0): every client here comes from 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One keep-alive HTTP/1.1 connection to the service, reconnected when it breaks.
class Connection {
public:
    Connection(int port, bool fresh) : port_(port), fresh_(fresh) {}
    ~Connection() { close(); }
    // The status (0 when the connection failed) and the body.
    int request(const std::string& method, const std::string& path, const std::string& body,
                const std::string& secret, std::string& answer) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (fd_ < 0 && !open()) return 0;
            std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (!secret.empty()) req += "Authorization: Bearer " + secret + "\r\n";
            if (!body.empty() || method != "GET")
                req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
            req += "\r\n" + body;
            int status = 0;
            if (send(req) && receive(status, answer)) {
                if (fresh_) close();
                return status;
            }
            close();
            if (fresh_) break;
        }
        return 0;
    }

private:
    bool open() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A service that never answers fails the request; the run still ends on time.
        timeval wait{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close();
            return false;
        }
        buffer_.clear();
        return true;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool send(const std::string& data) {
        for (size_t sent = 0; sent < data.size();) {
            ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    bool fill() {
        char chunk[16384];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        return true;
    }
    bool receive(int& status, std::string& body) {
        size_t end;
        while ((end = buffer_.find("\r\n\r\n")) == std::string::npos)
            if (!fill()) return false;
        const std::string head = buffer_.substr(0, end);
        status = std::atoi(head.c_str() + head.find(' ') + 1);
        size_t length = 0;
        for (const char* key : {"Content-Length: ", "content-length: "})
            if (size_t at = head.find(key); at != std::string::npos)
                length = std::strtoul(head.c_str() + at + std::strlen(key), nullptr, 10);
        while (buffer_.size() < end + 4 + length)
            if (!fill()) return false;
        body = buffer_.substr(end + 4, length);
        buffer_.erase(0, end + 4 + length);
        if (head.find("Connection: close") != std::string::npos) close();
        return true;
    }
    int port_;
    bool fresh_;
    int fd_ = -1;
    std::string buffer_;
};

struct Player {
    std::string id, secret;
    int64_t sent = 0;   // the last score tried
    int64_t acked = 0;  // the best the service acknowledged
    Clock::time_point last{};
};

// One request, timed.
int timed(Connection& conn, uint32_t& micros, const std::string& method, const std::string& path,
          const std::string& body, const std::string& secret, std::string& answer) {
    const auto t0 = Clock::now();
    const int status = conn.request(method, path, body, secret, answer);
    micros = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
    return status;
}

struct Tally {
    std::vector<uint32_t> micros;  // latency of each answered request
    std::map<int, int64_t> statuses;
};

struct Options {
    int port = 0, clients = 64, players = 1000;
    double seconds = 10;
    bool readsOnly = false, fresh = false;
};

double percentile(std::vector<uint32_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

void report(const char* what, std::vector<Tally>& tallies, double seconds) {
    std::vector<uint32_t> all;
    std::map<int, int64_t> statuses;
    for (auto& t : tallies) {
        all.insert(all.end(), t.micros.begin(), t.micros.end());
        for (auto [s, n] : t.statuses) statuses[s] += n;
    }
    const int64_t ok = statuses[200];
    int unanswered = 0;
    for (auto& t : tallies) unanswered += t.micros.empty();
    std::printf("%-12s %9.0f ok/s  p50 %6.2f ms  p99 %6.2f ms  p99.9 %6.2f ms  (%lld requests in %.1f s;", what,
                static_cast<double>(ok) / seconds, percentile(all, 0.5), percentile(all, 0.99),
                percentile(all, 0.999), static_cast<long long>(all.size()), seconds);
    for (auto [s, n] : statuses) std::printf(" %d: %lld", s, static_cast<long long>(n));
    std::printf("; %d of %zu clients never answered)\n", unanswered, tallies.size());
}

// Runs `work` on every client until the time is up; answers the seconds it took.
template <class Work> double phase(const Options& o, std::vector<Tally>& tallies, Work work) {
    tallies.assign(static_cast<size_t>(o.clients), {});
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<std::thread> threads;
    for (int c = 0; c < o.clients; ++c)
        threads.emplace_back([&, c] {
            Connection conn(o.port, o.fresh);
            Tally& t = tallies[static_cast<size_t>(c)];
            t.micros.reserve(200000);
            for (uint64_t i = 0; Clock::now() < deadline; ++i) {
                uint32_t micros = 0;
                const int status = work(c, i, conn, micros);
                if (status < 0) continue;  // nothing sent
                ++t.statuses[status];
                if (status != 0) t.micros.push_back(micros);
                // A service that is down answers at once: do not spin on it.
                if (status == 0 || status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    for (auto& t : threads) t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so a script can follow the phases.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const double v = std::atof(argv[i + 1]);
        if (flag == "--port") o.port = static_cast<int>(v);
        else if (flag == "--clients") o.clients = std::clamp(static_cast<int>(v), 1, 1024);
        else if (flag == "--seconds") o.seconds = std::clamp(v, 0.5, 600.0);
        else if (flag == "--players") o.players = std::clamp(static_cast<int>(v), 1, 100000);
        else if (flag == "--reads-only") o.readsOnly = v != 0;
        else if (flag == "--fresh") o.fresh = v != 0;
        else {
            std::fprintf(stderr, "volley-rank-load: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (o.port <= 0) {
        std::fprintf(stderr, "usage: volley-rank-load --port N [--clients 64] [--seconds 10] [--players 1000]"
                             " [--reads-only 1] [--fresh 1]\n");
        return 2;
    }

    std::vector<Tally> tallies;
    auto readRanking = [&](int, uint64_t, Connection& conn, uint32_t& micros) {
        std::string body;
        return timed(conn, micros, "GET", "/v1/ranking?limit=100", "", "", body);
    };
    if (o.readsOnly) {
        const double took = phase(o, tallies, readRanking);
        report("ranking", tallies, took);
        return 0;
    }

    // Registration and a name (only named players are in the ranking), in parallel; not
    // part of the figures.
    std::vector<std::vector<Player>> players(static_cast<size_t>(o.clients));
    std::atomic<int> failed{0};
    const auto regStart = Clock::now();
    {
        std::vector<std::thread> threads;
        for (int c = 0; c < o.clients; ++c)
            threads.emplace_back([&, c] {
                Connection conn(o.port, false);
                std::string body;
                for (int p = 0; p < o.players; ++p) {
                    if (conn.request("POST", "/v1/players", "{}", "", body) != 201) {
                        ++failed;
                        continue;
                    }
                    auto j = nlohmann::json::parse(body);
                    Player me{j["id"], j["secret"]};
                    const std::string name = "L" + std::to_string(c) + "x" + std::to_string(p);
                    if (conn.request("PUT", "/v1/players/" + me.id, "{\"name\":\"" + name + "\",\"country\":\"zz\"}",
                                     me.secret, body) != 200) {
                        ++failed;
                        continue;
                    }
                    players[static_cast<size_t>(c)].push_back(std::move(me));
                }
            });
        for (auto& t : threads) t.join();
    }
    const double regSeconds = std::chrono::duration<double>(Clock::now() - regStart).count();
    std::printf("registered   %9.0f /s     (%d players, %d failed)\n", o.clients * o.players / regSeconds,
                o.clients * o.players - failed.load(), failed.load());
    if (failed.load() > 0) return 1;

    double took = phase(o, tallies, [&](int c, uint64_t i, Connection& conn, uint32_t& micros) {
        auto& mine = players[static_cast<size_t>(c)];
        Player& p = mine[i % mine.size()];
        // A player submits at most once a second, as the game does far less often.
        const auto due = p.last + std::chrono::milliseconds(1010);
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        p.last = Clock::now();
        // Every try beats the last, so each accepted one is a real write.
        const int64_t score = p.sent + 1 + static_cast<int64_t>(i % 7);
        const int64_t turn = 1 + score / 1000;
        std::string body;
        const int status =
            timed(conn, micros, "POST", "/v1/scores",
                  "{\"score\":" + std::to_string(score) + ",\"turn\":" + std::to_string(turn) + "}", p.secret, body);
        p.sent = score;
        if (status == 200) p.acked = score;
        return status;
    });
    report("submissions", tallies, took);

    took = phase(o, tallies, readRanking);
    report("ranking", tallies, took);

    // Every acknowledged best must be there, as acknowledged or better.
    int64_t checked = 0, lost = 0, unreadable = 0;
    {
        Connection conn(o.port, false);
        for (auto& mine : players)
            for (Player& p : mine) {
                if (p.acked == 0) continue;
                std::string body;
                int status = 0;
                for (int attempt = 0; attempt < 50 && status != 200 && status != 404; ++attempt) {
                    status = conn.request("GET", "/v1/players/" + p.id + "/rank", "", "", body);
                    if (status != 200 && status != 404) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                ++checked;
                if (status == 404) ++lost;
                else if (status != 200) ++unreadable;
                else if (nlohmann::json::parse(body)["score"].get<int64_t>() < p.acked) ++lost;
            }
    }
    std::printf("verified     %lld acknowledged bests: %lld lost, %lld unreadable\n", static_cast<long long>(checked),
                static_cast<long long>(lost), static_cast<long long>(unreadable));
    return lost == 0 && unreadable == 0 ? 0 : 1;
}

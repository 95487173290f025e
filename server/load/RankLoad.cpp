// volley-rank-load: drives a running volley-rank from many concurrent clients for a
// bounded time and reports throughput and latency; then checks that every submission
// the service acknowledged is still its player's best (the fault run kills Redis in the
// middle).
//   volley-rank-load --port N --games FILE [--clients 64] [--seconds 10] [--read-seconds 10]
//                    [--players 1000] [--fresh 1]
//   volley-rank-load --port N --reads-only 1 [--clients 64] [--read-seconds 10] [--fresh 1]
//   volley-rank-load --record FILE [--seeds 20]
//   volley-rank-load --port N --verify FILE
//   volley-rank-load --port N --hold 10000 [--seconds 10] [--interval 1]
// Phases: register and name clients x players, submissions for --seconds (with the
// stretches in which nothing was acknowledged: a fault's outage), ranking reads for
// --read-seconds (0: none), verification. A submission is one of the games in --games
// ("score turn replay" lines, the lowest score first, which --record writes from the
// game's bot playing seeds 1 to --seeds), each player's next one from one of its own on,
// so every one is a new best (and a write) until the player has sent the last; the
// service plays each back. --reads-only: the ranking reads alone, and how many clients
// never got an answer; --fresh: a new connection for each request (its connect timed
// too), as clients without keep-alive do. --verify: only check "id score" lines, each
// an acknowledged best. --hold: that many keep-alive connections from a few epoll
// threads, each reading the ranking once every --interval seconds; how many never got
// an answer, p99 and the longest wait. The service must run without its per-address
// limits (--address-rate 0 --registrations-per-hour 0): every client here comes from 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

#include "play/Replay.h"
#include "tools/replay/Playback.h"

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
            // As a client without keep-alive says so: the service closes first and keeps
            // the TIME_WAIT, not this machine's few ephemeral ports.
            if (fresh_) req += "Connection: close\r\n";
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
    size_t next = 0;    // the game it sends next
    int64_t acked = 0;  // the best the service acknowledged
    Clock::time_point last{};
};

// One request, timed.
int timed(Connection& conn, uint32_t& micros, const std::string& method, const std::string& path,
          const std::string& body, const std::string& secret, std::string& answer) {
    // The time covers the whole request, including a reconnect and a second attempt if they were
    // needed.
    const auto t0 = Clock::now();
    const int status = conn.request(method, path, body, secret, answer);
    micros = static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count());
    return status;
}

// What each client saw in each tenth of a second: answers 200, 503, and the rest (other
// answers, and requests that got none).
constexpr auto kSlice = std::chrono::milliseconds(100);
struct Slice {
    uint32_t ok = 0, unavailable = 0, failed = 0;
};

struct Tally {
    std::vector<uint32_t> micros;  // latency of each answered request
    std::map<int, int64_t> statuses;
    std::vector<Slice> slices;
};

struct Options {
    int port = 0, clients = 64, players = 1000, hold = 0, seeds = 20;
    double seconds = 10, readSeconds = -1, interval = 1;
    bool readsOnly = false, fresh = false;
    std::string verifyFile, gamesFile, recordFile;
};

// A recorded game as a submission's body.
struct Game {
    int64_t score = 0;
    int turn = 0;
    std::string body;
};

// The bot's games of seeds 1 to `seeds`, the lowest score first, one a score.
bool record(const std::string& path, int seeds) {
    std::map<int64_t, std::pair<int, std::string>> games;  // score: turn, replay
    for (int seed = 1; seed <= seeds; ++seed) {
        auto g = volley::recordBotGame(static_cast<uint64_t>(seed));
        if (!g) return false;
        games[g->score] = {g->turn, volley::replayToText(g->replay)};
    }
    std::ofstream file(path);
    for (const auto& [score, game] : games) file << score << ' ' << game.first << ' ' << game.second << '\n';
    std::printf("recorded     %zu games of seeds 1 to %d into %s\n", games.size(), seeds, path.c_str());
    return file.good();
}

std::vector<Game> readGames(const std::string& path) {
    std::vector<Game> games;
    std::ifstream in(path);
    int64_t score = 0, turn = 0;
    std::string replay;
    while (in >> score >> turn >> replay)
        games.push_back({score, static_cast<int>(turn),
                         nlohmann::json{{"score", score}, {"turn", turn}, {"replay", replay}}.dump()});
    return games;
}

// Reorders v, as nth_element moves only the wanted value into its sorted place. With 1000 samples
// and p = 0.5 it picks index 500; min() keeps the index valid when p is 1. The result is in
// milliseconds.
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

double epochSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// Every stretch of at least 0.3 s in which requests failed and none was acknowledged,
// with the wall clock's times so a script can set them beside the fault it caused.
void reportOutages(const std::vector<Tally>& tallies, std::chrono::system_clock::time_point start) {
    std::vector<Slice> all;
    for (const Tally& t : tallies) {
        if (all.size() < t.slices.size()) all.resize(t.slices.size());
        for (size_t i = 0; i < t.slices.size(); ++i) {
            all[i].ok += t.slices[i].ok;
            all[i].unavailable += t.slices[i].unavailable;
            all[i].failed += t.slices[i].failed;
        }
    }
    for (size_t i = 0; i < all.size();) {
        size_t end = i;
        Slice gap;
        while (end < all.size() && all[end].ok == 0) {
            gap.unavailable += all[end].unavailable;
            gap.failed += all[end].failed;
            ++end;
        }
        if (end - i >= 3 && end < all.size() && gap.unavailable + gap.failed > 0)
            std::printf("outage       from %.3f to %.3f (%.1f s): %u answered 503, %u other or not answered\n",
                        epochSeconds(start + i * kSlice), epochSeconds(start + end * kSlice),
                        static_cast<double>(end - i) * 0.1, gap.unavailable, gap.failed);
        i = std::max(end, i + 1);
    }
}

// Runs `work` on every client until the time is up; answers the seconds it took.
template <class Work> double phase(const Options& o, double seconds, std::vector<Tally>& tallies, Work work) {
    tallies.assign(static_cast<size_t>(o.clients), {});
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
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
                const auto slice = static_cast<size_t>((Clock::now() - start) / kSlice);
                if (t.slices.size() <= slice) t.slices.resize(slice + 1);
                Slice& s = t.slices[slice];
                (status == 200 ? s.ok : status == 503 ? s.unavailable : s.failed) += 1;
                // A service that is down answers at once: do not spin on it. A full
                // verification queue is waited out as the game waits out a 429.
                if (status == 0 || status == 503) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                if (status == 429) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    for (auto& t : threads) t.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Registration and a name (only named players are in the ranking), clients x players in
// parallel, and then the time the service's turn bound asks before a game of `turns`
// fits (half a second a turn since registering). Empty when any failed.
std::vector<std::vector<Player>> registerPlayers(const Options& o, int turns) {
    std::vector<std::vector<Player>> players(static_cast<size_t>(o.clients));
    std::atomic<int> failed{0};
    const auto start = Clock::now();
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
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500) * turns);
    std::printf("registered   %9.0f /s     (%d players, %d failed; then %.1f s for the turn bound)\n",
                o.clients * o.players / seconds, o.clients * o.players - failed.load(), failed.load(),
                std::chrono::duration<double>(Clock::now() - start).count() - seconds);
    if (failed.load() > 0) players.clear();
    return players;
}

// Every acknowledged best must be there, as acknowledged or better. Read by 16 clients.
bool verify(int port, const std::vector<std::pair<std::string, int64_t>>& acked) {
    std::atomic<int64_t> lost{0}, unreadable{0};
    std::vector<std::thread> threads;
    const size_t clients = 16;
    for (size_t c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            Connection conn(port, false);
            for (size_t k = c; k < acked.size(); k += clients) {
                const auto& [id, best] = acked[k];
                std::string body;
                int status = 0;
                for (int attempt = 0; attempt < 50 && status != 200 && status != 404; ++attempt) {
                    status = conn.request("GET", "/v1/players/" + id + "/rank", "", "", body);
                    if (status != 200 && status != 404) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                if (status == 404) ++lost;
                else if (status != 200) ++unreadable;
                else if (nlohmann::json::parse(body)["score"].get<int64_t>() < best) ++lost;
            }
        });
    for (auto& t : threads) t.join();
    std::printf("verified     %zu acknowledged bests: %lld lost, %lld unreadable\n", acked.size(),
                static_cast<long long>(lost.load()), static_cast<long long>(unreadable.load()));
    return lost.load() == 0 && unreadable.load() == 0;
}

// --hold: many keep-alive connections, each reading the ranking once every --interval
// seconds, from one epoll loop a thread.
struct Held {
    int fd = -1;
    bool open = false;     // connected, or connecting
    bool waiting = false;  // a request is out
    Clock::time_point sentAt{};
    int64_t answers = 0;
    std::string buffer;
};

struct HoldTally {
    std::vector<uint32_t> micros;
    std::map<int, int64_t> statuses;
    int64_t closed = 0;        // by the service, or a failed connect
    int64_t neverAnswered = 0;  // connections without a single answer
    int64_t stillWaiting = 0;   // out for more than a second at the end
    uint32_t longestWait = 0;   // microseconds, answered or still waiting at the end
};

void holdConnections(const Options& o, int count, HoldTally& t) {
    const int ep = ::epoll_create1(0);
    std::vector<Held> conns(static_cast<size_t>(count));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(o.port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    auto open = [&](size_t i) {
        Held& h = conns[i];
        h.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        int one = 1;
        ::setsockopt(h.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::connect(h.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        h.open = true;
        h.waiting = false;
        h.buffer.clear();
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLET;
        ev.data.u64 = i;
        ::epoll_ctl(ep, EPOLL_CTL_ADD, h.fd, &ev);
    };
    auto shut = [&](size_t i) {
        Held& h = conns[i];
        ::close(h.fd);
        h.fd = -1;
        h.open = false;
        ++t.closed;
    };
    const std::string request = "GET /v1/ranking?limit=100 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    auto send = [&](size_t i) {
        Held& h = conns[i];
        // The request is tiny: it goes whole into an empty socket buffer or not at all.
        if (::send(h.fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        h.waiting = true;
        h.sentAt = Clock::now();
        return true;
    };
    // Each connection sends its first request at its own point of the first interval.
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.interval));
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    using Due = std::pair<Clock::time_point, size_t>;  // when a connection sends its next request
    std::priority_queue<Due, std::vector<Due>, std::greater<>> due;
    for (size_t i = 0; i < conns.size(); ++i) {
        open(i);
        due.emplace(start + interval * static_cast<long>(i) / static_cast<long>(conns.size()), i);
    }
    std::vector<epoll_event> events(1024);
    while (Clock::now() < deadline) {
        const auto now = Clock::now();
        while (!due.empty() && due.top().first <= now) {
            const size_t i = due.top().second;
            due.pop();
            if (!conns[i].open) open(i);
            if (!conns[i].waiting && !send(i)) due.emplace(now + std::chrono::milliseconds(10), i);
        }
        const auto wake = due.empty() ? deadline : std::min(due.top().first, deadline);
        const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count());
        const int n = ::epoll_wait(ep, events.data(), static_cast<int>(events.size()), std::max(0, ms));
        for (int e = 0; e < n; ++e) {
            const size_t i = events[static_cast<size_t>(e)].data.u64;
            Held& h = conns[i];
            if (!h.open || !(events[static_cast<size_t>(e)].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) continue;
            bool broken = false;
            char chunk[16384];
            for (;;) {
                const ssize_t got = ::recv(h.fd, chunk, sizeof chunk, 0);
                if (got > 0) h.buffer.append(chunk, static_cast<size_t>(got));
                else {
                    broken = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                    break;
                }
            }
            // Whole answers: a head and its Content-Length of body.
            for (size_t end; h.waiting && (end = h.buffer.find("\r\n\r\n")) != std::string::npos;) {
                const size_t at = h.buffer.find("ontent-Length: ");
                const size_t length = at < end ? std::strtoul(h.buffer.c_str() + at + 15, nullptr, 10) : 0;
                if (h.buffer.size() < end + 4 + length) break;
                const int status = std::atoi(h.buffer.c_str() + h.buffer.find(' ') + 1);
                const auto micros = static_cast<uint32_t>(
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - h.sentAt).count());
                ++t.statuses[status];
                t.micros.push_back(micros);
                t.longestWait = std::max(t.longestWait, micros);
                ++h.answers;
                h.waiting = false;
                h.buffer.erase(0, end + 4 + length);
                due.emplace(h.sentAt + interval, i);
            }
            if (broken) {
                // A request lost with its connection is one never answered; the connection is
                // opened again when its next request is due.
                if (h.waiting) due.emplace(Clock::now() + interval, i);
                shut(i);
            }
        }
    }
    const auto end = Clock::now();
    for (Held& h : conns) {
        t.neverAnswered += h.answers == 0;
        if (h.waiting && h.open) {
            const auto waited = end - h.sentAt;
            t.stillWaiting += waited > std::chrono::seconds(1);
            t.longestWait = std::max(
                t.longestWait,
                static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(waited).count()));
        }
        if (h.fd >= 0) ::close(h.fd);
    }
    ::close(ep);
}

int hold(const Options& o) {
    const int threads = std::clamp(o.hold / 2500, 1, 4);
    std::vector<HoldTally> tallies(static_cast<size_t>(threads));
    std::vector<std::thread> running;
    for (int k = 0; k < threads; ++k)
        running.emplace_back([&, k] {
            holdConnections(o, o.hold / threads + (k < o.hold % threads ? 1 : 0), tallies[static_cast<size_t>(k)]);
        });
    for (auto& t : running) t.join();
    HoldTally all;
    for (HoldTally& t : tallies) {
        all.micros.insert(all.micros.end(), t.micros.begin(), t.micros.end());
        for (auto [s, n] : t.statuses) all.statuses[s] += n;
        all.closed += t.closed;
        all.neverAnswered += t.neverAnswered;
        all.stillWaiting += t.stillWaiting;
        all.longestWait = std::max(all.longestWait, t.longestWait);
    }
    std::printf("held         %d connections for %.1f s, a request each every %.2f s: %.0f answers/s  p50 %.2f ms"
                "  p99 %.2f ms  max %.2f ms (", o.hold, o.seconds, o.interval,
                static_cast<double>(all.micros.size()) / o.seconds, percentile(all.micros, 0.5),
                percentile(all.micros, 0.99), all.longestWait / 1000.0);
    for (auto [s, n] : all.statuses) std::printf("%d: %lld; ", s, static_cast<long long>(n));
    std::printf("%lld never answered, %lld waiting over 1 s at the end, %lld closed or refused)\n",
                static_cast<long long>(all.neverAnswered), static_cast<long long>(all.stillWaiting),
                static_cast<long long>(all.closed));
    return all.neverAnswered == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Line by line, so a script can follow the phases.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        const double v = std::atof(value.c_str());
        if (flag == "--port") o.port = static_cast<int>(v);
        else if (flag == "--clients") o.clients = std::clamp(static_cast<int>(v), 1, 1024);
        else if (flag == "--seconds") o.seconds = std::clamp(v, 0.5, 600.0);
        else if (flag == "--read-seconds") o.readSeconds = std::clamp(v, 0.0, 600.0);
        else if (flag == "--players") o.players = std::clamp(static_cast<int>(v), 1, 100000);
        else if (flag == "--reads-only") o.readsOnly = v != 0;
        else if (flag == "--fresh") o.fresh = v != 0;
        else if (flag == "--verify") o.verifyFile = value;
        else if (flag == "--hold") o.hold = std::clamp(static_cast<int>(v), 1, 100000);
        else if (flag == "--interval") o.interval = std::clamp(v, 0.001, 60.0);
        else if (flag == "--games") o.gamesFile = value;
        else if (flag == "--record") o.recordFile = value;
        else if (flag == "--seeds") o.seeds = std::clamp(static_cast<int>(v), 1, 1000);
        else {
            std::fprintf(stderr, "volley-rank-load: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (!o.recordFile.empty()) return record(o.recordFile, o.seeds) ? 0 : 1;
    if (o.port <= 0) {
        std::fprintf(stderr, "usage: volley-rank-load --port N --games FILE [--clients 64] [--seconds 10]"
                             " [--read-seconds 10] [--players 1000] [--fresh 1]\n"
                             "       volley-rank-load --port N --reads-only 1 [--clients 64] [--read-seconds 10]"
                             " [--fresh 1]\n"
                             "       volley-rank-load --record FILE [--seeds 20]\n"
                             "       volley-rank-load --port N --verify FILE\n"
                             "       volley-rank-load --port N --hold 10000 [--seconds 10] [--interval 1]\n");
        return 2;
    }
    if (o.readSeconds < 0) o.readSeconds = o.seconds;

    // Every connection is a descriptor.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    if (o.hold > 0) return hold(o);
    if (!o.verifyFile.empty()) {
        std::vector<std::pair<std::string, int64_t>> acked;
        std::ifstream in(o.verifyFile);
        std::string id;
        for (int64_t best = 0; in >> id >> best;) acked.emplace_back(id, best);
        return verify(o.port, acked) ? 0 : 1;
    }

    std::vector<Tally> tallies;
    auto readRanking = [&](int, uint64_t, Connection& conn, uint32_t& micros) {
        std::string body;
        return timed(conn, micros, "GET", "/v1/ranking?limit=100", "", "", body);
    };
    if (o.readsOnly) {
        const double took = phase(o, o.readSeconds, tallies, readRanking);
        report("ranking", tallies, took);
        return 0;
    }

    const std::vector<Game> games = readGames(o.gamesFile);
    if (games.empty()) {
        std::fprintf(stderr, "volley-rank-load: submissions need --games FILE (volley-rank-load --record FILE)\n");
        return 2;
    }
    int turns = 0;
    for (const Game& g : games) turns = std::max(turns, g.turn);
    std::vector<std::vector<Player>> players = registerPlayers(o, turns);
    if (players.empty()) return 1;
    // Each player starts at a game of its own, so the games played back are all of them
    // alike, not only the shortest.
    size_t k = 0;
    for (auto& mine : players)
        for (Player& p : mine) p.next = k++ % games.size();

    const auto wallStart = std::chrono::system_clock::now();
    double took = phase(o, o.seconds, tallies, [&](int c, uint64_t i, Connection& conn, uint32_t& micros) {
        auto& mine = players[static_cast<size_t>(c)];
        Player& p = mine[i % mine.size()];
        // A player submits at most once a second, as the game does far less often.
        const auto due = p.last + std::chrono::milliseconds(1010);
        if (Clock::now() < due) std::this_thread::sleep_until(due);
        p.last = Clock::now();
        // Each game beats the last, so each accepted one is a write; past the last the
        // best is sent again.
        const Game& game = games[std::min(p.next, games.size() - 1)];
        std::string body;
        const int status = timed(conn, micros, "POST", "/v1/scores", game.body, p.secret, body);
        if (status == 200) {
            p.acked = game.score;
            ++p.next;
        }
        return status;
    });
    report("submissions", tallies, took);
    reportOutages(tallies, wallStart);

    if (o.readSeconds > 0) {
        took = phase(o, o.readSeconds, tallies, readRanking);
        report("ranking", tallies, took);
    }

    std::vector<std::pair<std::string, int64_t>> acked;
    for (auto& mine : players)
        for (Player& p : mine)
            if (p.acked > 0) acked.emplace_back(p.id, p.acked);
    return verify(o.port, acked) ? 0 : 1;
}

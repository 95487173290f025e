#pragma once
// A redis-server of the test's own on a free loopback port, with its data directory and
// its append-only file fsynced on every write, as the service runs it; or a replica of
// another, or a Sentinel watching one. Stopping and starting again keeps the port and
// the data.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace rank_testing {

class RedisProcess {
public:
    // Empty when there is no redis-server to run.
    static std::string binary();

    // Both 0: a primary. replicaOf: the primary's port. watches: a Sentinel (quorum 1,
    // a primary silent for 500 ms is down) of the primary on that port, named "volley".
    struct Role {
        int replicaOf = 0;
        int watches = 0;
    };
    RedisProcess() : RedisProcess(Role{0, 0}) {}
    explicit RedisProcess(Role role);
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // Starts it and waits until it answers; false (with why()) if it never does.
    bool start();
    // SIGKILL: no chance to write anything more.
    void kill();
    // SIGSTOP and SIGCONT: a Redis that takes connections and never answers, and then
    // answers what it was sent.
    void freeze(bool frozen);
    bool running() const { return pid_ > 0; }
    int port() const { return port_; }
    // One command, as a test would type it into redis-cli: its answer as text (a number
    // in decimal), none for nil, an error or no answer.
    std::optional<std::string> command(const std::vector<std::string>& args) const;
    const std::string& dir() const { return dir_; }
    const std::string& why() const { return why_; }

private:
    Role role_;
    pid_t pid_ = -1;
    bool frozen_ = false;
    int port_ = 0;
    std::string dir_;
    std::string why_;
};

// A loopback port nobody listens on at the moment of asking.
int freeLoopbackPort();

}  // namespace rank_testing

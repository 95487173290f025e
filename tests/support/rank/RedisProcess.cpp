/*
 * Runs a redis-server as a child process and controls it with signals. start() picks a port,
 * builds the arguments for the role, spawns the child and pings it until it answers. A positive
 * pid_ means there is a child still to be reaped; the paths that end or lose it set pid_ back to
 * -1. port_ and dir_ outlive the child, which is how a later start() finds the same data.
 */
#include "support/rank/RedisProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <hiredis.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace rank_testing {
namespace fs = std::filesystem;

std::string RedisProcess::binary() {
    // The first executable of these two is used; PATH is not searched.
    for (const char* p : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
        if (::access(p, X_OK) == 0) return p;
    return {};
}

// Binds to port 0 and asks the socket which port the system gave it. The socket is closed again so
// that Redis can bind the port, and another process may take it in between, which is why start()
// tries several times. Returns 0 if a step fails.
int freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

namespace {
// An open port is not enough: Redis accepts connections while it is still loading its data, but
// then answers with an error instead of +PONG. Reading at most 15 bytes into the zeroed buffer
// keeps the text terminated.
bool answersPing(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        const char ping[] = "PING\r\n";
        char buf[16] = {};
        ok = ::write(fd, ping, sizeof ping - 1) == sizeof ping - 1 && ::read(fd, buf, sizeof buf - 1) > 0 &&
             std::string(buf).starts_with("+PONG");
    }
    if (fd >= 0) ::close(fd);
    return ok;
}
}  // namespace

RedisProcess::RedisProcess(Role role) : role_(role) {
    // The process id separates test programs running side by side, and the clock reading separates
    // objects within one program.
    dir_ = (fs::temp_directory_path() / ("volley-redis-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
               .string();
    fs::create_directories(dir_);
}

RedisProcess::~RedisProcess() {
    // The child goes first, or it could still be writing into the directory being removed. The
    // error code keeps a failed removal from throwing out of the destructor.
    kill();
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

bool RedisProcess::start() {
    if (running()) return true;
    const std::string bin = binary();
    if (bin.empty()) {
        why_ = "redis-server is not installed";
        return false;
    }
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The first attempt reuses the port of an earlier run, so clients, replicas and Sentinels
        // that know it find Redis again. Only a failed attempt moves on to another port.
        if (port_ == 0 || attempt > 0) port_ = freeLoopbackPort();
        const std::string port = std::to_string(port_);
        std::vector<std::string> args = {bin,       "--port",        port,  "--bind", "127.0.0.1", "--dir", dir_,
                                         "--daemonize", "no",        "--logfile", dir_ + "/redis.log"};
        if (role_.watches) {
            // A Sentinel rewrites its file with what it learns: written once, kept across a restart.
            const std::string conf = dir_ + "/sentinel.conf";
            if (!fs::exists(conf))
                std::ofstream(conf) << "sentinel monitor volley 127.0.0.1 " << role_.watches << " 1\n"
                                    << "sentinel down-after-milliseconds volley 500\n"
                                    << "sentinel failover-timeout volley 2000\n";
            // Redis takes its configuration file only as the first argument, so this goes right
            // after the program name, ahead of --port and the rest.
            args.insert(args.begin() + 1, {conf, "--sentinel"});
        } else {
            // A replica is given the data at once, not after the usual wait for others.
            args.insert(args.end(), {"--save", "", "--appendonly", "yes", "--appendfsync", "always",
                                     "--repl-diskless-sync-delay", "0"});
            if (role_.replicaOf) args.insert(args.end(), {"--replicaof", "127.0.0.1", std::to_string(role_.replicaOf)});
        }
        // These pointers lead into the strings of args, so args must not change between here and
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, bin.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
            why_ = "redis-server could not be started";
            return false;
        }
        // Up to 500 rounds with a 10 ms pause, so about 5 seconds for each attempt.
        for (int i = 0; i < 500; ++i) {
            if (answersPing(port_)) return true;
            int status = 0;
            // WNOHANG returns at once, with 0 while the child runs. When it has ended, this call
            // reaps it, and clearing pid_ keeps the kill() below from signalling a number the
            // system may give to another process.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;  // it ended: most likely the port was taken meanwhile
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A child that is alive but silent must go before the next attempt, or two servers would
        // share dir_.
        kill();
    }
    why_ = "redis-server did not answer; see " + dir_ + "/redis.log";
    return false;
}

// Opens a connection for each call. Arguments travel with their lengths, so spaces and zero bytes
// inside them arrive intact. No timeout is set: on a frozen Redis the call waits for the thaw.
// Replies of other types, such as arrays, give none.
std::optional<std::string> RedisProcess::command(const std::vector<std::string>& args) const {
    redisContext* ctx = redisConnect("127.0.0.1", port_);
    std::optional<std::string> out;
    if (ctx && !ctx->err) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto* r = static_cast<redisReply*>(redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data()));
        if (r && r->type == REDIS_REPLY_INTEGER) out = std::to_string(r->integer);
        else if (r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)) out = std::string(r->str, r->len);
        if (r) freeReplyObject(r);
    }
    if (ctx) redisFree(ctx);
    return out;
}

// SIGKILL also ends a frozen child. Waiting for its end means that the port and the files are
// released before start() can run again.
void RedisProcess::kill() {
    if (pid_ <= 0) return;
    frozen_ = false;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// kill() returns before the signal has taken: wait until the child has stopped (or
// goes on), so a request sent next meets the Redis the test asked for.
void RedisProcess::freeze(bool frozen) {
    // Asking for the state it is already in must return here: the wait below would otherwise sit
    // waiting for a change that never comes.
    if (pid_ <= 0 || frozen == frozen_) return;
    frozen_ = frozen;
    ::kill(pid_, frozen ? SIGSTOP : SIGCONT);
    int status = 0;
    ::waitpid(pid_, &status, frozen ? WUNTRACED : WCONTINUED);
}

}  // namespace rank_testing

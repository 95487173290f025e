#pragma once
// Commands to Redis, answered by callback, over one connection for each of the
// service's threads, event-driven: a command is written as soon as it comes, behind
// whatever is still on its way, and replies are matched to commands in order. Redis
// sees a steady stream and serves whatever has come in one turn of its loop, with one
// fsync. A command sent from one of those threads goes on that thread's own connection
// and its callback runs there: a request never changes threads and none waits.
//
//   RedisPipeline pipe(options, server.contexts());
//   static const RedisPipeline::Script s("return 1");
//   pipe.send(s, {"key"}, {"arg"}, [](RedisPipeline::Reply r, std::exception_ptr e) { ... });
//
// A command that cannot reach Redis, or gets no answer in time, fails with StoreDown;
// the next command connects again, so the pipeline recovers by itself once Redis is
// back. A connection Redis closed (a restart) that had answered before sends what it
// had left once more on a fresh one: every command sent here must give the same
// outcome twice.
//
// With Sentinels named, the primary is wherever they say (SentinelWatch), and a
// connection to one that moved is dropped and what it had is sent to the new one. A
// script marked Ack::Replicas is answered only after `WAIT` says enough replicas have it, so a
// fail-over cannot lose it; one WAIT covers every such script written before it. With a
// password set, each connection begins with AUTH; a refused one fails what it had.
#include <hiredis.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/SentinelWatch.h"

namespace boost::asio {
class io_context;
}

namespace rank {

struct StoreDown : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The primary has the write (and fsynced it) but no replica said so in time: it may be
// lost to a fail-over, so it is not acknowledged. Sent again, it gives the same outcome.
struct NotReplicated : StoreDown {
    using StoreDown::StoreDown;
};

class RedisPipeline {
public:
    struct Options {
        std::string host = "127.0.0.1";
        int port = 6379;
        std::chrono::milliseconds connectTimeout{250};
        // A connection with commands on it that hears nothing for this long is given up.
        std::chrono::milliseconds commandTimeout{2000};
        // Set: the primary is the one these Sentinels name, not host and port.
        std::shared_ptr<SentinelWatch> sentinel;
        // Replicas that must have an Ack::Replicas script's writes before it is answered (0: none),
        // and how long to wait for them.
        int replicas = 0;
        std::chrono::milliseconds replicaWait{500};
        // Set: every connection says it first (AUTH), to a Redis that asks for one.
        std::string password;
        // Told once when Redis goes away and once when it is back.
        std::function<void(const std::string&)> log;
    };

    struct FreeReply {
        void operator()(redisReply* r) const { freeReplyObject(r); }
    };
    using Reply = std::unique_ptr<redisReply, FreeReply>;
    // Called once, on the connection's thread: the reply (never an error reply), or why
    // there is none. It must not block: the thread's other work waits for it.
    using Done = std::function<void(Reply, std::exception_ptr)>;

    // A Lua script, sent by its hash; Redis is given the body whenever it does not
    // know the hash (after a restart, or a SCRIPT FLUSH). Ack::Replicas: answered only
    // once the replicas have its writes.
    enum class Ack { Primary, Replicas };
    class Script {
    public:
        explicit Script(std::string body, Ack ack = Ack::Primary);
        const std::string& body() const { return body_; }
        const std::string& sha() const { return sha_; }
        bool waits() const { return ack_ == Ack::Replicas; }

    private:
        std::string body_, sha_;
        Ack ack_;
    };

    // A connection on each context, each run by one thread.
    RedisPipeline(Options options, const std::vector<boost::asio::io_context*>& contexts);
    // Fails what is still on its way with StoreDown. The contexts must no longer run.
    ~RedisPipeline();
    RedisPipeline(const RedisPipeline&) = delete;
    RedisPipeline& operator=(const RedisPipeline&) = delete;

    // From any thread; the script must live as long as the pipeline.
    void send(const Script& script, const std::vector<std::string>& keys, const std::vector<std::string>& args,
              Done done);

    struct Impl;  // the Asio side, in the .cpp

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rank

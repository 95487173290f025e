// Web requests through libcurl's multi interface, completed by polling frames:
// file:// and a loopback HTTP server run by the test, error statuses, refused
// protocols (also through a redirect), and callbacks that arrive only in a poll.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/io/WebRequest.h"
#include "platform/io/WebRequests.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using testing_support::TestWorld;

namespace {

// Answers exactly one HTTP request on 127.0.0.1 with a canned response, from its own
// thread. Gives up after a while if nobody calls, so a failing test cannot hang.
class OneRequestServer {
public:
    // Binding and listening happen on the caller's thread, so the port is known and a client can
    // already connect when the constructor returns, even if serve() has not started. If a socket
    // call fails, no thread starts and port() stays 0, which a test can assert on.
    explicit OneRequestServer(std::string response) : response_(std::move(response)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;  // any free port
        socklen_t len = sizeof addr;
        // The order matters: the kernel picks the port during bind, and getsockname then writes it
        // back into addr, where it is read just below.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The join comes first because serve() still uses the listener and the members, and destroying
    // a thread that is still joinable would terminate the program.
    ~OneRequestServer() {
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    OneRequestServer(const OneRequestServer&) = delete;
    OneRequestServer& operator=(const OneRequestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // What the client sent; read it once the request is done.
    std::string request() {
        // request_ is written by the server thread without a lock. Joining makes it finished and
        // visible here; it also means the call blocks until serve() has returned.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    // Waits up to 10000 ms. A timeout and a poll error both give false, and serve() then stops
    // waiting instead of blocking in accept or recv.
    static bool readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 10000) == 1;
    }
    void serve() {
        if (!readable(listener_)) return;
        int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        char buffer[4096];
        // TCP may deliver the headers in pieces, so it reads until the blank line that ends them.
        // A body is not waited for: request_ may hold none or part of it, so tests should look at
        // the request line and headers.
        while (request_.find("\r\n\r\n") == std::string::npos && readable(client)) {
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request_.append(buffer, static_cast<size_t>(n));
        }
        // send may take only part of the data, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
        // would kill the test program.
        for (size_t sent = 0; sent < response_.size();) {
            ssize_t n = ::send(client, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(client, SHUT_WR);
        ::close(client);
    }

    std::string response_;
    // -1 means there is no socket, so the destructor closes nothing after a failed socket call.
    int listener_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

// Content-Length is computed from the body. Each extra header must bring its own \r\n, because the
// blank line that ends the headers is added right after them.
std::string httpResponse(const std::string& status, const std::string& body, const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

// Fixture whose engine has the WebRequests subsystem, so that frames() also polls transfers. Tests
// of life without that subsystem use the bare TestWorld instead.
class Web : public TestWorld {
protected:
    void SetUp() override { engine().addSubsystem<WebRequests>(); }

    // Frames until the request is done. The pause only spares the CPU while the
    // server thread answers; nothing here measures time.
    void runUntilDone(const WebRequest& request) {
        // Up to 20000 rounds with a pause of at least 1 ms give a request 20 s or more, longer
        // than one 10 s wait of the server. The loop ends in the very frame that finished the
        // request, which lets tests compare frame numbers.
        for (int i = 0; i < 20000 && !request.isDone(); ++i) {
            frames(1);
            if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal assertion returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(request.isDone()) << request.url();
    }

    // Counts callbacks and the frame each arrived in.
    struct Completion {
        int calls = 0;
        // -1 means that no callback has arrived.
        int64_t frame = -1;
        // The returned function keeps a pointer to this Completion, so the object must stay in
        // place until the request has finished or is gone.
        WebRequest::Callback callback() {
            return [this](WebRequest&) {
                ++calls;
                frame = Time::frameCount();
            };
        }
    };
};

}  // namespace

TEST_F(Web, FileUrlIsReadAndTheCallbackArrivesInAPoll) {
    fs::path file = fs::temp_directory_path() / ("volley-web-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"([{"rank": 1}])";
    Completion done;
    auto req = WebRequest::get("file://" + file.string(), done.callback());
    EXPECT_FALSE(req->isDone()) << "nothing happens before the first poll";
    EXPECT_EQ(done.calls, 0);
    runUntilDone(*req);
    EXPECT_TRUE(req->succeeded()) << req->error();
    EXPECT_EQ(req->text(), R"([{"rank": 1}])");
    EXPECT_EQ(done.calls, 1);
    // runUntilDone stops in the completing frame, so equality here means that the callback ran in
    // the same frame in which isDone() turned true.
    EXPECT_EQ(done.frame, Time::frameCount());
    // A few more polls would show a callback that was delivered twice.
    frames(3);
    EXPECT_EQ(done.calls, 1);
    fs::remove(file);
}

TEST_F(Web, HttpGetFromALoopbackServer) {
    OneRequestServer server(httpResponse("200 OK", R"([{"rank": 1, "name": "Mina"}])"));
    ASSERT_GT(server.port(), 0);
    auto req = WebRequest::get(server.url("/streaming/SampleRankingData.json"));
    runUntilDone(*req);
    EXPECT_TRUE(req->succeeded()) << req->error();
    EXPECT_EQ(req->status(), 200);
    EXPECT_EQ(req->text(), R"([{"rank": 1, "name": "Mina"}])");
    // rfind with position 0 can match only at the start of the text, so this is a "begins with"
    // test. request() joins the server thread first.
    EXPECT_EQ(server.request().rfind("GET /streaming/SampleRankingData.json HTTP/1.1\r\n", 0), 0u) << server.request();
}

// The transfer itself works here, yet a 404 counts as a failure. The body is kept all the same, so
// that a caller can read the server's explanation.
TEST_F(Web, ErrorStatusIsAFailureWithTheStatus) {
    OneRequestServer server(httpResponse("404 Not Found", "no such ranking"));
    Completion done;
    auto req = WebRequest::get(server.url("/missing.json"), done.callback());
    runUntilDone(*req);
    EXPECT_FALSE(req->succeeded());
    EXPECT_EQ(req->status(), 404);
    EXPECT_NE(req->error().find("404"), std::string::npos) << req->error();
    EXPECT_EQ(req->text(), "no such ranking");
    EXPECT_EQ(done.calls, 1);
}

// A refused address is not reported from get(): the request stays open until a poll fails it, so
// callers meet refusals in the same way as other results.
TEST_F(Web, OtherProtocolsAreRefused) {
    for (const char* url : {"ftp://127.0.0.1/ranking.json", "gopher://127.0.0.1/", "dict://127.0.0.1/d:word",
                            "FTP://example.com/x", "ranking.json"}) {
        Completion done;
        auto req = WebRequest::get(url, done.callback());
        EXPECT_FALSE(req->isDone()) << url;
        runUntilDone(*req);
        EXPECT_FALSE(req->succeeded()) << url;
        EXPECT_NE(req->error().find(url), std::string::npos) << req->error();
        EXPECT_NE(req->error().find("protocol"), std::string::npos) << req->error();
        EXPECT_EQ(done.calls, 1) << url;
    }
}

// The rule both transfers (libcurl's and the browser's fetch) apply before anything goes out.
TEST(WebRequestRule, ProtocolsAreReadInAnyLetterCase) {
    // withBody matters for file addresses: reading one is allowed, sending a body to one is not.
    // "HTTPS:/example.com" is refused because its second slash is absent.
    struct Case {
        const char* url;
        bool withBody, allowed;
    } cases[] = {
        {"http://127.0.0.1/x", false, true},   {"HTTP://127.0.0.1/x", false, true},
        {"Https://example.com/x", true, true}, {"hTtPs://example.com/x", false, true},
        {"file:///tmp/x", false, true},        {"FILE:///tmp/x", false, true},
        {"File:///tmp/x", true, false},        {"ftp://127.0.0.1/x", false, false},
        {"HTTPS:/example.com", false, false},  {"://example.com", false, false},
        {"ranking.json", false, false},        {"httpx://example.com", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::WebRequests::refusal(c.url, c.withBody).empty(), c.allowed)
            << c.url << (c.withBody ? " with a body" : "");
}

TEST_F(Web, AnUpperCaseProtocolIsFetched) {
    OneRequestServer server(httpResponse("200 OK", "[]"));
    std::string url = server.url("/streaming/SampleRankingData.json");
    // Swaps the four letters of "http" and leaves host, port and path as the server made them.
    url.replace(0, 4, "HTTP");
    auto req = WebRequest::get(url);
    runUntilDone(*req);
    EXPECT_TRUE(req->succeeded()) << req->error();
    EXPECT_EQ(req->text(), "[]");
}

TEST_F(Web, PostAndPutSendTheirBodyAndHeaders) {
    for (const char* method : {"POST", "PUT"}) {
        SCOPED_TRACE(method);
        OneRequestServer server(httpResponse("201 Created", R"({"id": "a"})"));
        WebRequest::Options o;
        o.method = method;
        o.body = R"({"score": 900})";
        o.headers = {"Content-Type: application/json", "Authorization: Bearer abc"};
        o.timeoutSeconds = 5;
        auto req = WebRequest::send(server.url("/v1/scores"), o);
        runUntilDone(*req);
        EXPECT_TRUE(req->succeeded()) << req->error();
        EXPECT_EQ(req->status(), 201);
        EXPECT_EQ(req->text(), R"({"id": "a"})");
        // Joins the server thread, so the whole captured header block can be searched.
        const std::string sent = server.request();
        EXPECT_EQ(sent.rfind(std::string(method) + " /v1/scores HTTP/1.1\r\n", 0), 0u) << sent;
        EXPECT_NE(sent.find("Authorization: Bearer abc\r\n"), std::string::npos) << sent;
        // The body {"score": 900} is 14 characters long: two braces, seven for the quoted name,
        // the colon, the space and three digits.
        EXPECT_NE(sent.find("Content-Length: 14\r\n"), std::string::npos) << sent;
    }
}

TEST_F(Web, ABodyGoesOnlyToHttpAndOnlyGetPostAndPutAreMade) {
    struct Case {
        const char *method, *url, *why;
    } cases[] = {
        {"POST", "file:///tmp/volley-post.json", "protocol"},
        {"PUT", "ftp://127.0.0.1/x", "protocol"},
        {"DELETE", "http://127.0.0.1:1/x", "only GET, POST and PUT"},
    };
    // Each row must fail for its own reason, and the error has to begin with the method, for
    // example "DELETE ".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + std::string(" ") + c.url);
        WebRequest::Options o;
        o.method = c.method;
        o.body = "{}";
        auto req = WebRequest::send(c.url, o);
        runUntilDone(*req);
        EXPECT_FALSE(req->succeeded());
        EXPECT_EQ(req->error().rfind(std::string(c.method) + " ", 0), 0u) << req->error();
        EXPECT_NE(req->error().find(c.why), std::string::npos) << req->error();
    }
    // The refused POST must not have created its target either.
    EXPECT_FALSE(fs::exists("/tmp/volley-post.json"));
}

TEST_F(Web, ARedirectCannotLeadIntoALocalFile) {
    fs::path file = fs::temp_directory_path() / ("volley-secret-" + std::to_string(::getpid()));
    std::ofstream(file) << "secret";
    // The file exists and is readable, so the redirect would yield its text if the transfer
    // followed it. An ordinary missing file could not prove the refusal.
    OneRequestServer server(httpResponse("302 Found", "", "Location: file://" + file.string() + "\r\n"));
    auto req = WebRequest::get(server.url("/ranking.json"));
    runUntilDone(*req);
    EXPECT_FALSE(req->succeeded());
    EXPECT_EQ(req->text().find("secret"), std::string::npos);
    EXPECT_FALSE(req->error().empty());
    fs::remove(file);
}

TEST_F(Web, MissingFileFails) {
    auto req = WebRequest::get("file:///no/such/volley/file.json");
    runUntilDone(*req);
    EXPECT_FALSE(req->succeeded());
    EXPECT_FALSE(req->error().empty());
}

TEST_F(Web, AbortEndsTheRequestWithoutItsCallback) {
    Completion done;
    auto req = WebRequest::get("file:///etc/hostname", done.callback());
    // The request counts as active from get() on, before a poll has touched it.
    EXPECT_EQ(engine().subsystem<WebRequests>()->activeCount(), 1u);
    req->abort();
    // abort() finishes the request on the spot, with no poll in between, and takes it off the
    // active list.
    EXPECT_TRUE(req->isDone());
    EXPECT_FALSE(req->succeeded());
    EXPECT_NE(req->error().find("aborted"), std::string::npos);
    EXPECT_EQ(engine().subsystem<WebRequests>()->activeCount(), 0u);
    // Polls after the abort must not bring the dropped callback back.
    frames(3);
    EXPECT_EQ(done.calls, 0);
    EXPECT_TRUE(req->text().empty());
}

// A callback set late is not run inside setOnComplete() but waits for a poll, so the caller is
// never called back in the middle of its own code. The refused address completes without a server.
TEST_F(Web, CallbackSetAfterCompletionRunsInTheNextPoll) {
    auto req = WebRequest::get("gopher://127.0.0.1/");
    runUntilDone(*req);
    Completion done;
    req->setOnComplete(done.callback());
    EXPECT_EQ(done.calls, 0);
    frames(1);
    EXPECT_EQ(done.calls, 1);
}

using WebSetup = TestWorld;

// With nobody to poll it the request could never finish later, so it is already done when get()
// returns, and the problem is logged once.
TEST_F(WebSetup, WithoutTheSubsystemARequestFailsAtOnce) {
    auto req = WebRequest::get("file:///tmp/x.json");
    EXPECT_TRUE(req->isDone());
    EXPECT_FALSE(req->succeeded());
    EXPECT_NE(req->error().find("WebRequests"), std::string::npos) << req->error();
    EXPECT_EQ(log.count(LogLevel::Error), 1);
}

TEST_F(WebSetup, RequestsOutliveTheirHandlesAndTheSubsystem) {
    std::shared_ptr<WebRequest> unfinished;
    int calls = 0;
    {
        WebRequests web;
        // The returned handle is thrown away, so the subsystem must keep the request alive until
        // its callback. Adding r.isDone() counts the call only if the request is already marked
        // done.
        web.get("file:///etc/hostname", [&](WebRequest& r) { calls += r.isDone(); });  // handle dropped at once
        // This WebRequests object belongs to no engine, so the test polls it by hand, with a limit
        // in place of an endless wait.
        for (int i = 0; i < 1000 && calls == 0; ++i) web.poll();
        EXPECT_EQ(calls, 1);
        // Never polled: it is still open when the block ends and the subsystem is destroyed, which
        // has to finish it as failed without calling back.
        unfinished = web.get("file:///etc/hostname", [&](WebRequest&) { ++calls; });
    }
    EXPECT_TRUE(unfinished->isDone());
    EXPECT_FALSE(unfinished->succeeded());
    EXPECT_NE(unfinished->error().find("shut down"), std::string::npos) << unfinished->error();
    // Both calls reach a request whose subsystem no longer exists. They must not use it, and the
    // count stays at the one call made earlier.
    unfinished->setOnComplete([&](WebRequest&) { ++calls; });
    unfinished->abort();
    EXPECT_EQ(calls, 1);
}

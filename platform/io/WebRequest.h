#pragma once
// One GET of a file://, http:// or https:// address, or a POST or PUT of a body to an
// http(s) one, run by the WebRequests subsystem without blocking the frame. A request
// changes state only while the subsystem polls (once a frame, on the main thread), and
// its completion callback runs there too:
//
//   auto req = WebRequest::get(url, [](WebRequest& r) { if (r.succeeded()) use(r.text()); });
//
// Any other protocol, a network error, a timeout or an HTTP status of 400 or more
// is a failure with the reason in error().
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebRequests;

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    using Callback = std::function<void(WebRequest&)>;

    struct Options {
        std::string method = "GET";  // GET, POST or PUT; a body goes only to http(s)
        std::string body;
        std::vector<std::string> headers;  // "Name: value"
        long timeoutSeconds = 30;          // the whole transfer
    };

    // Through the running app's WebRequests subsystem. Without one the request fails
    // at once (the only case where isDone() is true before a poll) and no callback runs.
    static std::shared_ptr<WebRequest> get(std::string url, Callback onComplete = {});
    static std::shared_ptr<WebRequest> send(std::string url, Options options, Callback onComplete = {});

    explicit WebRequest(std::string url, std::string method = "GET");
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && error_.empty(); }
    // The body received (also on an HTTP error status, for its message).
    const std::string& text() const { return body_; }
    const std::string& error() const { return error_; }
    // The HTTP status; 0 before an answer and for file://.
    long status() const { return status_; }

    // Runs once, during the poll in which the request finishes (or the next one, when
    // it had already finished).
    void setOnComplete(Callback onComplete);
    // Ends the request now as failed ("aborted"); its callback does not run.
    void abort();

private:
    friend class WebRequests;
    std::string url_;
    std::string method_;
    std::string body_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool delivered_ = false;
    bool tooLarge_ = false;
    Callback onComplete_;
    WebRequests* owner_ = nullptr;
    void* easy_ = nullptr;     // CURL*, while it runs
    void* headers_ = nullptr;  // curl_slist*, while it runs
    char curlError_[256] = {};
};

}  // namespace engine

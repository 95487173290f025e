#pragma once
// The web request facility: a libcurl multi handle polled once a frame, at input
// time, so transfers never block the frame loop (in the browser, its fetch:
// platform/backend/web/FetchRequests.cpp). The app adds it at start:
// engine.addSubsystem<WebRequests>().
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/io/WebRequest.h"

namespace engine {

struct CurlLibrary;

class WebRequests : public Subsystem {
public:
    static constexpr long kConnectTimeoutSeconds = 10;
    static constexpr size_t kMaxBodyBytes = 16u << 20;  // more than any ranking file

    WebRequests();
    ~WebRequests() override;
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    // The engine's, while it has one.
    static WebRequests* current();
    // Empty when the address may be fetched (or, with a body, sent to); else why not.
    // The protocol is read in any letter case, as libcurl and the browser read it.
    static std::string refusal(const std::string& url, bool withBody);
    // The same for a request: GET, POST or PUT (the two with a body) to `url`.
    static std::string sendRefusal(const std::string& url, const std::string& method);

    std::shared_ptr<WebRequest> get(std::string url, WebRequest::Callback onComplete = {});
    std::shared_ptr<WebRequest> send(std::string url, WebRequest::Options options, WebRequest::Callback onComplete = {});
    // Moves transfers on, finishes those that ended and runs their callbacks.
    void poll();
    size_t activeCount() const { return running_.size() + finished_.size(); }

    void onInput() override { poll(); }

private:
    friend class WebRequest;
    static size_t onBody(char* data, size_t size, size_t count, void* user);
    void finish(WebRequest& request, int curlCode);
    void release(WebRequest& request);
    void releaseHeaders(WebRequest& request);
    void abort(WebRequest& request);
    void deliverLater(std::shared_ptr<WebRequest> request);
    // Both transfers share these (WebRequestDelivery.cpp): room for the first requests,
    // the finished requests to their callbacks, and every request ended when the
    // facility goes.
    void reserveLists();
    void deliver();
    void endAll();

    void start();

    bool started_ = false;
    const CurlLibrary* curl_ = nullptr;  // loaded at the first request
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::shared_ptr<WebRequest>> running_;
    std::vector<std::shared_ptr<WebRequest>> finished_;  // done, callback not yet run
    std::vector<std::shared_ptr<WebRequest>> delivering_;
};

}  // namespace engine

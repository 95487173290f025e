// What the two transfers of WebRequests share: libcurl's on the desktop
// (WebRequests.cpp), the browser's fetch in the page (platform/backend/web).
#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/base/Log.h"
#include "platform/io/WebRequests.h"

namespace engine {

WebRequests* WebRequests::current() { return Engine::exists() ? Engine::current().subsystem<WebRequests>() : nullptr; }

std::string WebRequests::refusal(const std::string& url, bool withBody) {
    size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return "not an address with a protocol (file://, http://, https://)";
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "http" || scheme == "https") return {};
    if (scheme == "file" && !withBody) return {};
    return "protocol \"" + scheme + "\" refused: only " +
           (withBody ? "http and https take a body" : "file, http and https are allowed");
}

std::string WebRequests::sendRefusal(const std::string& url, const std::string& method) {
    if (method != "GET" && method != "POST" && method != "PUT") return "only GET, POST and PUT are made";
    return refusal(url, method != "GET");
}

std::shared_ptr<WebRequest> WebRequests::get(std::string url, WebRequest::Callback onComplete) {
    return send(std::move(url), WebRequest::Options{}, std::move(onComplete));
}

// The transfer is released before the lists let go of the request, because libcurl holds raw
// pointers into it while it runs.
void WebRequests::abort(WebRequest& request) {
    release(request);
    auto same = [&request](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; };
    std::erase_if(running_, same);
    std::erase_if(finished_, same);
    request.owner_ = nullptr;
}

void WebRequests::deliverLater(std::shared_ptr<WebRequest> request) {
    // Setting the callback twice before a poll queues the request once, and the last callback is
    // the one that runs.
    if (std::find(finished_.begin(), finished_.end(), request) == finished_.end())
        finished_.push_back(std::move(request));
}

void WebRequests::deliver() {
    if (finished_.empty()) return;

    // Callbacks may start or abort requests; they work on the lists, not on this batch.
    delivering_.clear();
    // A request that fails or is queued during a callback lands in the emptied finished_ and waits
    // for the next poll.
    delivering_.swap(finished_);
    // The whole batch is marked before the first callback, so a callback that looks at another
    // request of the same batch finds it done.
    for (auto& r : delivering_) {
        r->done_ = true;
        r->delivered_ = true;
    }
    for (size_t i = 0; i < delivering_.size(); ++i) {
        std::shared_ptr<WebRequest> r = delivering_[i];
        // Moved out before the call, so that a callback may set a new one on its own request
        // without destroying the function being run; the new one is kept for the next poll.
        WebRequest::Callback callback = std::move(r->onComplete_);
        r->onComplete_ = nullptr;  // a callback that holds its own request must not keep it alive
        if (!callback) continue;
        try {
            callback(*r);
        } catch (const std::exception& e) {
            Log::error("A web request callback failed for " + r->url_ + ": " + e.what());
        } catch (...) {
            Log::error("A web request callback failed for " + r->url_);
        }
    }
    delivering_.clear();
}

void WebRequests::reserveLists() {
    running_.reserve(8);
    finished_.reserve(8);
    delivering_.reserve(8);
}

void WebRequests::endAll() {
    // Only running requests get the shutdown error; those already in finished_ keep the outcome
    // they had.
    for (auto& r : running_) {
        release(*r);
        r->error_ = r->method_ + " " + r->url_ + " failed: the app shut down";
    }
    for (auto* list : {&running_, &finished_, &delivering_})
        for (auto& r : *list) {
            r->done_ = true;
            r->delivered_ = true;
            // The game may hold a request longer than the subsystem lives; without an owner, its
            // later calls do not reach back here.
            r->owner_ = nullptr;
            r->onComplete_ = nullptr;
        }
}

}  // namespace engine

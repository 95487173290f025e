// The web request facility of the page (platform/io/WebRequests.h): the browser's
// fetch for http:// and https://, and file:// read from the page's own files. The
// browser answers between frames; the answers are handed out at the next poll.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/core/Log.h"
#include "platform/io/TextFile.h"
#include "platform/io/WebRequests.h"

namespace engine {
namespace {

WebRequests* g_current = nullptr;

emscripten_fetch_t* fetchOf(void* f) { return static_cast<emscripten_fetch_t*>(f); }

}  // namespace

// The browser's callbacks: the request is the fetch's user data.
size_t WebRequests::onBody(char* data, size_t size, size_t /*count*/, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    if (size > kMaxBodyBytes) {
        r.tooLarge_ = true;
        return 0;
    }
    r.body_.assign(data, size);
    return size;
}

WebRequests::WebRequests() {
    running_.reserve(8);
    finished_.reserve(8);
    delivering_.reserve(8);
    g_current = this;
}

WebRequests::~WebRequests() {
    if (g_current == this) g_current = nullptr;
    for (auto& r : running_) {
        release(*r);
        r->error_ = "GET " + r->url_ + " failed: the app shut down";
    }
    for (auto* list : {&running_, &finished_, &delivering_})
        for (auto& r : *list) {
            r->done_ = true;
            r->delivered_ = true;
            r->owner_ = nullptr;
            r->onComplete_ = nullptr;
        }
}

WebRequests* WebRequests::current() { return g_current; }

std::shared_ptr<WebRequest> WebRequests::get(std::string url, WebRequest::Callback onComplete) {
    auto request = std::make_shared<WebRequest>(std::move(url));
    WebRequest& r = *request;
    r.owner_ = this;
    r.onComplete_ = std::move(onComplete);
    finished_.push_back(request);  // moved to running_ below when the browser fetches it

    const std::string& u = r.url_;
    if (u.rfind("file://", 0) == 0) {
        Result<std::string> text = readTextFile(u.substr(std::strlen("file://")));
        if (!text) r.error_ = "GET " + u + " failed: " + text.error();
        else if (text.value().size() > kMaxBodyBytes) finish(r, -1);
        else r.body_ = std::move(text).value();
        return request;
    }
    if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0) {
        r.error_ = "GET " + u + " failed: only file, http and https are allowed";
        return request;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kTotalTimeoutSeconds * 1000;
    attr.userData = &r;
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* f) {
        auto* req = static_cast<WebRequest*>(f->userData);
        if (!req || !req->owner_) return;
        req->status_ = f->status;
        onBody(const_cast<char*>(f->data), static_cast<size_t>(f->numBytes), 1, req);
        req->owner_->finish(*req, f->status);
    };
    emscripten_fetch_t* f = emscripten_fetch(&attr, u.c_str());
    if (!f) {
        r.error_ = "GET " + u + " failed: the browser refused the fetch";
        return request;
    }
    r.easy_ = f;
    finished_.pop_back();
    running_.push_back(request);
    return request;
}

void WebRequests::release(WebRequest& request) {
    if (!request.easy_) return;
    emscripten_fetch_t* f = fetchOf(request.easy_);
    f->userData = nullptr;
    emscripten_fetch_close(f);
    request.easy_ = nullptr;
}

// code: the HTTP status (0 when no answer came); -1 for a file too large.
void WebRequests::finish(WebRequest& r, int code) {
    std::string prefix = "GET " + r.url_ + " failed: ";
    if (r.tooLarge_ || code < 0) r.error_ = prefix + "the answer is larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB";
    else if (code == 0) r.error_ = prefix + "no answer (offline, refused or timed out)";
    else if (code >= 400) r.error_ = prefix + "HTTP " + std::to_string(code);
    if (!r.easy_) return;
    release(r);
    auto it = std::find_if(running_.begin(), running_.end(), [&r](auto& p) { return p.get() == &r; });
    if (it == running_.end()) return;
    finished_.push_back(std::move(*it));
    running_.erase(it);
}

void WebRequests::abort(WebRequest& request) {
    release(request);
    auto same = [&request](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; };
    std::erase_if(running_, same);
    std::erase_if(finished_, same);
    request.owner_ = nullptr;
}

void WebRequests::deliverLater(std::shared_ptr<WebRequest> request) {
    if (std::find(finished_.begin(), finished_.end(), request) == finished_.end())
        finished_.push_back(std::move(request));
}

void WebRequests::poll() {
    if (finished_.empty()) return;

    // Callbacks may start or abort requests; they work on the lists, not on this batch.
    delivering_.clear();
    delivering_.swap(finished_);
    for (auto& r : delivering_) {
        r->done_ = true;
        r->delivered_ = true;
    }
    for (size_t i = 0; i < delivering_.size(); ++i) {
        std::shared_ptr<WebRequest> r = delivering_[i];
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

}  // namespace engine

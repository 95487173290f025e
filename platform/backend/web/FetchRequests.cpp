// The web request facility of the page (platform/io/WebRequests.h): the browser's
// fetch for http:// and https://, and file:// read from the page's own files. The
// browser answers between frames; the answers are handed out at the next poll.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/io/TextFile.h"
#include "platform/io/WebRequests.h"

namespace engine {
namespace {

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

WebRequests::WebRequests() { reserveLists(); }

WebRequests::~WebRequests() { endAll(); }

namespace {
// What a fetch reads from our memory, kept until it is released.
struct FetchData {
    std::string body;
    std::vector<std::string> strings;  // header names and values, in pairs
    std::vector<const char*> headers;  // into `strings`, ending with a null
};
}  // namespace

std::shared_ptr<WebRequest> WebRequests::send(std::string url, WebRequest::Options o, WebRequest::Callback onComplete) {
    auto request = std::make_shared<WebRequest>(std::move(url), o.method);
    WebRequest& r = *request;
    r.owner_ = this;
    r.onComplete_ = std::move(onComplete);
    finished_.push_back(request);  // moved to running_ below when the browser fetches it

    const std::string& u = r.url_;
    const std::string prefix = r.method_ + " " + u + " failed: ";
    if (std::string why = sendRefusal(u, o.method); !why.empty()) {
        r.error_ = prefix + why;
        return request;
    }
    const bool withBody = o.method != "GET";
    // Past the refusal the protocol is file, http or https, in any letter case.
    if (std::tolower(static_cast<unsigned char>(u[0])) == 'f') {
        Result<std::string> text = readTextFile(u.substr(std::strlen("file://")), kMaxBodyBytes);
        if (!text) r.error_ = prefix + text.error();
        else r.body_ = std::move(text).value();
        return request;
    }
    auto* data = new FetchData;
    data->body = std::move(o.body);
    for (const std::string& h : o.headers) {
        const size_t colon = h.find(':');
        if (colon == std::string::npos) continue;
        const size_t value = h.find_first_not_of(' ', colon + 1);
        data->strings.push_back(h.substr(0, colon));
        data->strings.push_back(value == std::string::npos ? std::string() : h.substr(value));
    }
    for (const std::string& part : data->strings) data->headers.push_back(part.c_str());
    data->headers.push_back(nullptr);
    r.headers_ = data;

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, o.method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1L, o.timeoutSeconds)) * 1000;
    attr.requestHeaders = data->headers.data();
    if (withBody) {
        attr.requestData = data->body.data();
        attr.requestDataSize = data->body.size();
    }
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
        releaseHeaders(r);
        r.error_ = prefix + "the browser refused the fetch";
        return request;
    }
    r.easy_ = f;
    finished_.pop_back();
    running_.push_back(request);
    return request;
}

void WebRequests::releaseHeaders(WebRequest& request) {
    delete static_cast<FetchData*>(request.headers_);
    request.headers_ = nullptr;
}

void WebRequests::release(WebRequest& request) {
    if (!request.easy_) return;
    emscripten_fetch_t* f = fetchOf(request.easy_);
    f->userData = nullptr;
    emscripten_fetch_close(f);
    request.easy_ = nullptr;
    releaseHeaders(request);
}

// code: the HTTP status (0 when no answer came).
void WebRequests::finish(WebRequest& r, int code) {
    std::string prefix = r.method_ + " " + r.url_ + " failed: ";
    if (r.tooLarge_) r.error_ = prefix + "the answer is larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB";
    else if (code == 0) r.error_ = prefix + "no answer (offline, refused or timed out)";
    else if (code >= 400) r.error_ = prefix + "HTTP " + std::to_string(code);
    if (!r.easy_) return;
    release(r);
    auto it = std::find_if(running_.begin(), running_.end(), [&r](auto& p) { return p.get() == &r; });
    if (it == running_.end()) return;
    finished_.push_back(std::move(*it));
    running_.erase(it);
}

void WebRequests::poll() { deliver(); }

}  // namespace engine

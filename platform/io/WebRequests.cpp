/*
 * Runs web requests on libcurl's multi interface, a step at each poll, so that the frame is not
 * blocked. send() sets up a transfer and puts the request in running_; poll() advances the
 * transfers, moves the completed ones to finished_ and has deliver() run their callbacks. A
 * request that cannot start goes straight to finished_ with its error. The transfer holds raw
 * pointers to its request, so running_ must keep the request alive until release() has ended the
 * transfer.
 */
#include "platform/io/WebRequests.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/io/CurlLibrary.h"

namespace engine {
namespace {

CURLM* multi(void* m) { return static_cast<CURLM*>(m); }
CURL* easy(void* e) { return static_cast<CURL*>(e); }

}  // namespace

size_t WebRequests::onBody(char* data, size_t size, size_t count, void* user) {
    auto& r = *static_cast<WebRequest*>(user);
    size_t bytes = size * count;
    // A body of exactly kMaxBodyBytes still fits. The flag lets finish() name the size as the
    // reason instead of libcurl's write error.
    if (r.body_.size() + bytes > kMaxBodyBytes) {
        r.tooLarge_ = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    r.body_.append(data, bytes);
    return bytes;
}

WebRequests::WebRequests() { reserveLists(); }

// started_ is set whatever the outcome, so a failed start is not tried again at each request;
// send() then tells by the null multi_.
void WebRequests::start() {
    // At the first request, not before: libcurl and its TLS library are a few
    // megabytes that a run without a request never needs.
    started_ = true;
    std::string error;
    curl_ = CurlLibrary::open(error);
    if (curl_) multi_ = curl_->multiInit();
    if (!multi_)
        Log::error("libcurl could not start" + (error.empty() ? std::string() : " (" + error + ")") +
                   ": every web request will fail");
}

WebRequests::~WebRequests() {
    // Before the multi handle goes, since releasing the running transfers still needs both it and
    // curl_.
    endAll();
    if (multi_) curl_->multiCleanup(multi(multi_));
}

std::shared_ptr<WebRequest> WebRequests::send(std::string url, WebRequest::Options o, WebRequest::Callback onComplete) {
    auto request = std::make_shared<WebRequest>(std::move(url), o.method);
    WebRequest& r = *request;
    r.owner_ = this;
    r.onComplete_ = std::move(onComplete);

    // The request is not done yet when send() returns: the next poll marks it and runs the
    // callback, so the callback never runs inside send().
    auto failLater = [&](const std::string& why) {
        r.error_ = r.method_ + " " + r.url_ + " failed: " + why;
        finished_.push_back(request);
        return request;
    };
    // Checked before start(), so a refused address does not load libcurl.
    if (std::string why = sendRefusal(r.url_, o.method); !why.empty()) return failLater(why);
    const bool withBody = o.method != "GET";
    if (!started_) start();
    if (!multi_) return failLater("libcurl is not available");
    CURL* e = curl_->easyInit();
    if (!e) return failLater("libcurl could not make a transfer");

    curl_->easySetopt(e, CURLOPT_URL, r.url_.c_str());
    // libcurl enforces the protocols too, for redirects as well: a web server must
    // never be able to send us into a local file or another protocol. The library is
    // the one found at run time, maybe older than these headers: if it cannot hold
    // the transfer to them, there is no transfer.
#if LIBCURL_VERSION_NUM >= 0x075500
    const bool held = curl_->easySetopt(e, CURLOPT_PROTOCOLS_STR, "file,http,https") == CURLE_OK &&
                      curl_->easySetopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
#else
    const bool held =
        curl_->easySetopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_FILE | CURLPROTO_HTTP | CURLPROTO_HTTPS)) ==
            CURLE_OK &&
        curl_->easySetopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)) == CURLE_OK;
#endif
    if (!held) {
        curl_->easyCleanup(e);
        return failLater("this libcurl cannot keep a transfer to file, http and https");
    }
    curl_->easySetopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easySetopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_->easySetopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // To libcurl a timeout of 0 means no limit, so 0 and negative values become one second.
    curl_->easySetopt(e, CURLOPT_TIMEOUT, std::max(1L, o.timeoutSeconds));
    if (withBody) {
        // Setting post fields makes the transfer a POST; this puts the wanted method, such as PUT,
        // in the request line.
        curl_->easySetopt(e, CURLOPT_CUSTOMREQUEST, o.method.c_str());
        // The size must come before COPYPOSTFIELDS, which copies that many bytes at once;
        // otherwise libcurl would measure the body up to its first zero byte. The copy is needed
        // because `o` is gone when send() returns.
        curl_->easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(o.body.size()));
        curl_->easySetopt(e, CURLOPT_COPYPOSTFIELDS, o.body.c_str());
        // A body never follows a redirect: it was meant for this address only.
        curl_->easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : o.headers) headers = curl_->slistAppend(headers, h.c_str());
    if (headers) curl_->easySetopt(e, CURLOPT_HTTPHEADER, headers);
    // libcurl uses the list without copying it, so it is kept with the request and freed only
    // after the handle.
    r.headers_ = headers;
    curl_->easySetopt(e, CURLOPT_NOSIGNAL, 1L);  // timeouts must not raise signals in the game
    curl_->easySetopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_->easySetopt(e, CURLOPT_USERAGENT, "Volley");
    curl_->easySetopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_->easySetopt(e, CURLOPT_WRITEDATA, &r);
    curl_->easySetopt(e, CURLOPT_ERRORBUFFER, r.curlError_);
    curl_->easySetopt(e, CURLOPT_PRIVATE, &r);
    r.easy_ = e;
    if (curl_->multiAddHandle(multi(multi_), e) != CURLM_OK) {
        // Cleaned up by hand because release() would also remove the handle from a multi handle
        // that never took it.
        curl_->easyCleanup(e);
        r.easy_ = nullptr;
        releaseHeaders(r);
        return failLater("libcurl refused the transfer");
    }
    running_.push_back(request);
    return request;
}

void WebRequests::releaseHeaders(WebRequest& request) {
    if (request.headers_) curl_->slistFreeAll(static_cast<curl_slist*>(request.headers_));
    request.headers_ = nullptr;
}

void WebRequests::release(WebRequest& request) {
    // A null easy_ means there is no transfer, so releasing a request twice, or one already
    // finished, does nothing.
    if (!request.easy_) return;
    curl_->multiRemoveHandle(multi(multi_), easy(request.easy_));
    curl_->easyCleanup(easy(request.easy_));
    request.easy_ = nullptr;
    releaseHeaders(request);
}

void WebRequests::finish(WebRequest& r, int code) {
    long status = 0;
    curl_->easyGetinfo(easy(r.easy_), CURLINFO_RESPONSE_CODE, &status);
    r.status_ = status;
    std::string prefix = r.method_ + " " + r.url_ + " failed: ";
    // Tested before the code, because stopping an oversized body also makes the transfer end with
    // an error code.
    if (r.tooLarge_) {
        r.error_ = prefix + "the answer is larger than " + std::to_string(kMaxBodyBytes >> 20) + " MB";
    } else if (code != CURLE_OK) {
        // The error buffer has the more detailed text but may be empty; then the general text for
        // the code is used.
        r.error_ = prefix + (r.curlError_[0] ? std::string(r.curlError_)
                                             : std::string(curl_->easyStrerror(static_cast<CURLcode>(code))));
    } else if (status >= 400) {
        r.error_ = prefix + "HTTP " + std::to_string(status);
    }
    // Last, since the status is read from the handle this frees.
    release(r);
}

void WebRequests::poll() {
    if (multi_ && !running_.empty()) {
        int stillRunning = 0;
        curl_->multiPerform(multi(multi_), &stillRunning);
        int queued = 0;
        while (CURLMsg* msg = curl_->multiInfoRead(multi(multi_), &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            WebRequest* r = nullptr;
            curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &r);
            if (!r) continue;
            int code = msg->data.result;  // read before the handle goes
            auto it = std::find_if(running_.begin(), running_.end(), [r](auto& p) { return p.get() == r; });
            if (it == running_.end()) continue;
            finish(*r, code);
            // The reference moves to finished_ before the slot is erased, so the request lives on
            // until its delivery.
            finished_.push_back(std::move(*it));
            running_.erase(it);
        }
    }
    // Runs even with no transfer going: refused requests and callbacks set late wait in finished_
    // alone.
    deliver();
}

}  // namespace engine

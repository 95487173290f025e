#include "platform/io/WebRequest.h"

#include "platform/core/Log.h"
#include "platform/io/WebRequests.h"

namespace engine {

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::get(std::string url, Callback onComplete) {
    if (WebRequests* requests = WebRequests::current()) return requests->get(std::move(url), std::move(onComplete));
    auto request = std::make_shared<WebRequest>(std::move(url));
    request->error_ = "GET " + request->url_ + " failed: web requests are not set up (no WebRequests subsystem)";
    request->done_ = true;
    request->delivered_ = true;
    Log::error(request->error_);
    return request;
}

void WebRequest::setOnComplete(Callback onComplete) {
    onComplete_ = std::move(onComplete);
    // Finished and past its delivery: the callback runs at the next poll.
    if (delivered_ && onComplete_ && owner_) owner_->deliverLater(shared_from_this());
}

void WebRequest::abort() {
    if (done_ && delivered_) return;
    if (owner_) owner_->abort(*this);
    error_ = "GET " + url_ + " aborted";
    done_ = true;
    delivered_ = true;
    onComplete_ = nullptr;
}

}  // namespace engine

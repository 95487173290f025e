/*
 * The caller's side of a web request: it hands the work to the running subsystem and keeps the
 * outcome. Until delivery a new callback is merely stored; after it, the owner must queue the
 * request again.
 */
#include "platform/io/WebRequest.h"

#include "platform/base/Log.h"
#include "platform/io/WebRequests.h"

namespace engine {

WebRequest::WebRequest(std::string url, std::string method) : url_(std::move(url)), method_(std::move(method)) {}

WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::get(std::string url, Callback onComplete) {
    return send(std::move(url), Options{}, std::move(onComplete));
}

std::shared_ptr<WebRequest> WebRequest::send(std::string url, Options options, Callback onComplete) {
    if (WebRequests* requests = WebRequests::current())
        return requests->send(std::move(url), std::move(options), std::move(onComplete));
    auto request = std::make_shared<WebRequest>(std::move(url), options.method);
    // With no owner_ to poll it, the request is marked done and delivered here, so a later abort()
    // returns early and setOnComplete() queues nothing.
    request->error_ =
        request->method_ + " " + request->url_ + " failed: web requests are not set up (no WebRequests subsystem)";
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
    // A delivered request keeps its result; aborting it does not turn success into failure.
    if (done_ && delivered_) return;
    if (owner_) owner_->abort(*this);
    error_ = method_ + " " + url_ + " aborted";
    done_ = true;
    delivered_ = true;
    onComplete_ = nullptr;
}

}  // namespace engine

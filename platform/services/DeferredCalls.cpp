/*
 * Holds callbacks with the frame number each is due at; run() first moves the due ones to a second
 * list, then calls them. Without an engine the frame number is 0, so posted calls stay queued.
 */
#include "platform/services/DeferredCalls.h"

#include <exception>
#include <string>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {
namespace {
int64_t frameNow() { return Engine::exists() ? Engine::current().timeState().frameCount : 0; }
}  // namespace

DeferredCalls::DeferredCalls() {
    pending_.reserve(8);
    due_.reserve(8);
}

void DeferredCalls::post(std::function<void()> call, int frames) {
    if (!call) return;
    // Posted in frame 10, both 0 and 1 give frame 11.
    pending_.push_back({frameNow() + (frames < 1 ? 1 : frames), std::move(call)});
}

void DeferredCalls::run() {
    if (pending_.empty()) return;
    int64_t now = frameNow();
    due_.clear();
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].due <= now) {
            due_.push_back(std::move(pending_[i]));
            // Erasing keeps the posted order; i stays put because the next entry slides into its
            // place.
            pending_.erase(pending_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // A call may post more or clear the queue; it works on pending_, not on this batch.
    for (size_t i = 0; i < due_.size(); ++i) {
        std::function<void()> call = std::move(due_[i].call);
        // Caught call by call, so one failure does not stop the rest of the batch.
        try {
            call();
        } catch (const std::exception& e) {
            Log::error(std::string("A deferred call failed: ") + e.what());
        } catch (...) {
            Log::error("A deferred call failed");
        }
    }
    due_.clear();
}

}  // namespace engine

#include "platform/core/Co.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

void Co::promise_type::unhandled_exception() {
    // Sequences must not throw; one that does ends here rather than in the frame loop.
    Log::error("A timed sequence threw an exception and was stopped");
}

bool CoHandle::running() const { return id_ != 0 && Engine::exists() && Engine::current().coRunning(*this); }

namespace detail {
void WaitAwaiter::await_suspend(Co::Handle h) const noexcept {
    auto& p = h.promise();
    const TimeState& t = Engine::current().timeState();
    p.wait = kind;
    p.suspendedFrame = t.frameCount;
    p.due = (kind == CoWait::RealTime ? t.unscaledTime : t.time) + seconds;
}

void UntilAwaiter::await_suspend(Co::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = CoWait::Until;
    p.suspendedFrame = Engine::current().timeState().frameCount;
    p.until = std::move(pred);
}
}  // namespace detail

}  // namespace engine

#include "platform/core/Co.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {

namespace {

// Coroutine frames in classes of 64 bytes up to 2 KB; larger ones go to the heap.
// Freed frames wait on their class's list for the next sequence. Sequences run on
// the main thread; the lists are per thread all the same. They are pooled under the
// sanitizers too, so the tests that count a volley's allocations hold there.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 32;

struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};
thread_local std::size_t t_madeFrames[kFrameClasses] = {};

std::size_t frameClass(std::size_t size) { return (size + kFrameClass - 1) / kFrameClass - 1; }

}  // namespace

void* Co::promise_type::operator new(std::size_t size) {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* f = t_freeFrames[c]) {
        t_freeFrames[c] = f->next;
        return f;
    }
    // A class that ran dry grows by half as many again as it has: a new peak of
    // sequences at once (a run of quick breaks) soon stops costing allocations.
    const std::size_t bytes = (c + 1) * kFrameClass;
    const std::size_t extra = t_madeFrames[c] / 2;
    for (std::size_t i = 0; i < extra; ++i) {
        auto* f = static_cast<FreeFrame*>(::operator new(bytes));
        f->next = t_freeFrames[c];
        t_freeFrames[c] = f;
    }
    t_madeFrames[c] += extra + 1;
    return ::operator new(bytes);
}

void Co::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = frameClass(size);
    if (c >= kFrameClasses) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
}

void Co::promise_type::unhandled_exception() {
    // Sequences must not throw; one that does ends here rather than in the frame loop.
    Log::error("A timed sequence threw an exception and was stopped");
}

void reserveFrames(int count, const std::function<Co()>& make) {
    std::vector<Co> made;
    made.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) made.push_back(make());
}

void releaseFreeFrames() {
    for (std::size_t c = 0; c < kFrameClasses; ++c) {
        while (FreeFrame* f = t_freeFrames[c]) {
            t_freeFrames[c] = f->next;
            ::operator delete(f);
        }
        t_madeFrames[c] = 0;
    }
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

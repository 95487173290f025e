#pragma once
// Calls held back to a later frame, run from the frame loop on the main thread.
// Services answer through these, so that a result never arrives inside the call
// that asked for it.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class DeferredCalls {
public:
    DeferredCalls();
    // Runs `call` `frames` frames after the current one (at least the next).
    void post(std::function<void()> call, int frames = 1);
    // Runs every call that is due in the current frame, in the order posted. Calls
    // posted meanwhile wait for their own frame.
    void run();
    size_t pending() const { return pending_.size(); }
    void clear() { pending_.clear(); }

private:
    struct Entry {
        int64_t due;
        std::function<void()> call;
    };
    std::vector<Entry> pending_;
    std::vector<Entry> due_;
};

}  // namespace engine

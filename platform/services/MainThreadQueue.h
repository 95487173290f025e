#pragma once
// A subsystem that runs queued calls at the start of later frames, on the main
// thread: "answer next frame" for anything that must not answer at once.
// The app adds it at start: engine.addSubsystem<MainThreadQueue>().
#include <functional>

#include "platform/core/Engine.h"
#include "platform/services/DeferredCalls.h"

namespace engine {

class MainThreadQueue : public Subsystem {
public:
    MainThreadQueue();
    ~MainThreadQueue() override;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // The engine's, while it has one.
    static MainThreadQueue* current();

    void post(std::function<void()> call, int frames = 1) { calls_.post(std::move(call), frames); }
    size_t pending() const { return calls_.pending(); }

    void onInput() override { calls_.run(); }

private:
    DeferredCalls calls_;
};

}  // namespace engine

/*
 * Looks the queue up in the current engine at each call, giving null without an engine.
 */
#include "platform/services/MainThreadQueue.h"

namespace engine {

MainThreadQueue::MainThreadQueue() = default;

MainThreadQueue::~MainThreadQueue() = default;

MainThreadQueue* MainThreadQueue::current() {
    return Engine::exists() ? Engine::current().subsystem<MainThreadQueue>() : nullptr;
}

}  // namespace engine

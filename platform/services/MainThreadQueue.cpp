/*
 * Tracks the newest queue for current().
 */
#include "platform/services/MainThreadQueue.h"

namespace engine {
namespace {
MainThreadQueue* g_current = nullptr;
}  // namespace

MainThreadQueue::MainThreadQueue() { g_current = this; }

MainThreadQueue::~MainThreadQueue() {
    // An older queue going away must not unset a newer one.
    if (g_current == this) g_current = nullptr;
}

MainThreadQueue* MainThreadQueue::current() { return g_current; }

}  // namespace engine

/*
 * Passes a component's requests on to the engine of its object: a changed enabled flag goes
 * through refresh, which calls the hooks, and sequences live in the engine's list.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (object_) object_->engine().refresh(*object_);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

CoHandle Component::startCo(Co co) {
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) {
        Log::warning("Coroutine could not start: object " + (object_ ? object_->name() : std::string("?")) +
                     " is inactive");
        return {};
    }
    return object_->engine().startCo(*this, std::move(co));
}

void Component::stopCo(CoHandle& handle) {
    if (object_) object_->engine().stopCo(handle);
    // Cleared even when no engine could be asked, so running() on the caller's handle is false
    // from here on.
    handle = {};
}

void Component::stopAllCos() {
    if (object_) object_->engine().stopCos(*this);
}

}  // namespace engine

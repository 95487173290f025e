#pragma once
// The play scene's controllers are reached through instance(): the stored one, or
// else the first of its type in the loaded scene. A controller forgets itself when
// it goes, so a new scene (or a new engine in a test) finds its own.
#include "platform/core/Engine.h"

namespace volley {

template <class T> class SceneInstance {
public:
    static T* instance() {
        if (!stored_ && engine::Engine::exists()) stored_ = engine::Engine::current().findObjectOfType<T>(true);
        return stored_;
    }

protected:
    static void forgetInstance(const T* self) {
        if (stored_ == self) stored_ = nullptr;
    }

private:
    static inline T* stored_ = nullptr;
};

}  // namespace volley

#pragma once
// A scene's controllers are reached through instance(): the engine's one T
// (Engine::one), or else the first of its type in the loaded scene, which becomes it.
// The engine forgets a controller when it is destroyed, so a new scene (or a new
// engine in a test) finds its own.
#include "platform/core/Engine.h"

namespace engine {

template <class T> class SceneInstance {
public:
    static T* instance() {
        if (!Engine::exists()) return nullptr;
        Engine& e = Engine::current();
        if (T* one = e.one<T>()) return one;
        T* found = e.findObjectOfType<T>(true);
        if (found) e.setOne(found);
        return found;
    }
};

}  // namespace engine

#pragma once
// Long-lived managers reached from anywhere through Instance(). The instance is the
// one active T found in the loaded scenes, or a new "(Singleton) <name>" object that
// survives scene loads. Once the instance is destroyed, Instance() answers null.
//
// It is the engine's one T (Engine::one): a fresh engine (each test makes one) starts
// clean, and the engine forgets the instance when it is destroyed. Deriving classes
// declare `static constexpr const char* kTypeName`.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace volley {

template <class T> class Singleton : public engine::Component {
public:
    static T* Instance() {
        engine::Engine& e = engine::Engine::current();
        if (T* one = e.one<T>()) return one;
        if (e.hadOne<T>()) {
            engine::Log::warning(std::string("[Singleton] Instance '") + T::kTypeName +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::vector<T*> found;
        e.findObjectsOfType<T>(found, false);
        if (!found.empty()) {
            e.setOne(found.front());
            if (found.size() > 1)
                engine::Log::error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it.");
            return found.front();
        }
        engine::SceneObject* obj = e.createObject(std::string("(Singleton) ") + T::kTypeName);
        e.dontDestroyOnLoad(obj);
        T* made = obj->addComponent<T>();
        e.setOne(made);
        return made;
    }

    // Set once the instance has been destroyed.
    static bool applicationIsQuitting() { return engine::Engine::current().hadOne<T>(); }
};

}  // namespace volley

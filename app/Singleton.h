#pragma once
// Long-lived managers reached from anywhere through Instance(). The instance is the
// one active T found in the loaded scenes, or a new "(Singleton) <name>" object that
// survives scene loads. Once an instance is destroyed, Instance() answers null.
//
// The state belongs to one engine: a fresh engine (each test makes one) starts clean.
// Deriving classes declare `static constexpr const char* kTypeName` and, if they
// override onDestroy, call Singleton<T>::onDestroy().
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace volley {

namespace detail {
// Marks an engine so that per-engine static state can tell engines apart even when a
// new one is built at the address of the last.
class EngineToken : public engine::Subsystem {
public:
    explicit EngineToken(uint64_t serial) : serial_(serial) {}
    uint64_t serial() const { return serial_; }

private:
    uint64_t serial_;
};
uint64_t engineSerial(engine::Engine& e);
}  // namespace detail

template <class T> class Singleton : public engine::Component {
public:
    static T* Instance() {
        State& s = state();
        if (s.applicationIsQuitting) {
            engine::Log::warning(std::string("[Singleton] Instance '") + T::kTypeName +
                                 "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(lock());
        if (!s.instance) {
            engine::Engine& e = engine::Engine::current();
            std::vector<T*> found;
            e.findObjectsOfType<T>(found, false);
            if (!found.empty()) {
                s.instance = found.front();
                if (found.size() > 1) {
                    engine::Log::error(
                        "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                        "Reopenning the scene might fix it.");
                    return s.instance;
                }
            } else {
                engine::SceneObject* obj = e.createObject(std::string("(Singleton) ") + T::kTypeName);
                e.dontDestroyOnLoad(obj);
                // Stored before the component's creation step can look itself up.
                s.instance = obj->addComponent<T>();
            }
        }
        return s.instance;
    }

    // Set once any instance of T has been destroyed.
    static bool applicationIsQuitting() { return state().applicationIsQuitting; }

    void onDestroy() override { rawState().applicationIsQuitting = true; }

private:
    struct State {
        uint64_t engineSerial = 0;
        T* instance = nullptr;
        bool applicationIsQuitting = false;
    };
    static State& rawState() {
        static State s;
        return s;
    }
    static State& state() {
        State& s = rawState();
        uint64_t serial = detail::engineSerial(engine::Engine::current());
        if (s.engineSerial != serial) s = State{serial, nullptr, false};
        return s;
    }
    static std::recursive_mutex& lock() {
        static std::recursive_mutex m;
        return m;
    }
};

}  // namespace volley

#pragma once
// Timed sequences as C++20 coroutines. A Co is started and owned by a component
// (Component::startCo); the engine resumes it after the frame's updates.
//
//   Co ShotBallCo() { for (...) { fire(); co_await wait(0.035f); } }
//
// A Co may await another Co: the inner one runs at once and the outer one goes on
// when it finishes. Stopping the outer one destroys both.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class CoWait : uint8_t { None, NextFrame, GameTime, RealTime, Until, Child };

class Co {
public:
    struct promise_type {
        CoWait wait = CoWait::None;
        int64_t suspendedFrame = 0;
        double due = 0;
        std::function<bool()> until;
        std::coroutine_handle<promise_type> child;
        std::coroutine_handle<promise_type> parent;

        Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto p = h.promise().parent) return p;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size, so a sequence started on every hit
        // (a camera shake) costs no heap allocation once the game has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Co() = default;
    explicit Co(Handle h) : handle_(h) {}
    Co(Co&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Co& operator=(Co&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Co(const Co&) = delete;
    Co& operator=(const Co&) = delete;
    ~Co() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a Co runs it as a child of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        awaiting.promise().wait = CoWait::Child;
        awaiting.promise().child = handle_;
        handle_.promise().parent = awaiting;
        return handle_;
    }
    void await_resume() noexcept {
        if (auto p = handle_.promise().parent) {
            p.promise().child = {};
            p.promise().wait = CoWait::None;
        }
    }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A running sequence, as seen by its starter. Default-constructed: nothing running.
class CoHandle {
public:
    CoHandle() = default;
    explicit CoHandle(uint64_t id) : id_(id) {}
    bool running() const;
    uint64_t id() const { return id_; }
    explicit operator bool() const { return running(); }
    bool operator==(const CoHandle&) const = default;

private:
    uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
    CoWait kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Co::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Room for `count` sequences made by `make` to run at once without allocating: their
// frames are made now (the sequences never start) and wait on the free list.
void reserveFrames(int count, const std::function<Co()>& make);
// Frees the frames waiting on this thread's lists: a thread that ran sequences calls it
// before it ends, or they are lost with it.
void releaseFreeFrames();

// Resumes on the first frame at least `seconds` of game time later (at least one frame).
inline detail::WaitAwaiter wait(float seconds) { return {CoWait::GameTime, seconds}; }
// The same on the real clock, so it runs on while the game is paused.
inline detail::WaitAwaiter waitRealtime(float seconds) { return {CoWait::RealTime, seconds}; }
inline detail::WaitAwaiter nextFrame() { return {CoWait::NextFrame, 0}; }
// Resumes on the first later frame on which pred() holds.
inline detail::UntilAwaiter until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace engine

#pragma once
// A list of listeners for a UI event (a button's onClick, a slider's onValueChanged).
// Listeners may add or remove listeners, or destroy the widget, while the event runs:
// entries live in a deque (they never move) and removals are swept after the outermost
// invoke returns. An invoke runs the listeners it started with: one that clears the
// list (a popup resetting its OK button) does not stop the ones after it.
#include <deque>
#include <functional>
#include <utility>

namespace engine {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for removeListener.
    int addListener(Listener fn) {
        entries_.push_back({nextId_, std::move(fn), 0});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto& e : entries_)
            if (e.id == id && !e.removedIn) e.removedIn = serial_ + 1;
        sweep();
    }
    void removeAllListeners() {
        for (auto& e : entries_)
            if (!e.removedIn) e.removedIn = serial_ + 1;
        sweep();
    }
    int listenerCount() const {
        int n = 0;
        for (auto& e : entries_) n += !e.removedIn;
        return n;
    }
    // Listeners added during the call run from the next invoke on; listeners removed
    // during it still run in it.
    void invoke(Args... args) {
        const size_t n = entries_.size();
        const unsigned serial = ++serial_;
        ++depth_;
        for (size_t i = 0; i < n; ++i) {
            const Entry& e = entries_[i];
            // Removed in this call or one inside it: still runs; removed before: not.
            if ((!e.removedIn || e.removedIn > serial) && e.fn) e.fn(args...);
        }
        --depth_;
        sweep();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        unsigned removedIn = 0;  // 0: live; else one past the last invoke begun before its removal
    };
    void sweep() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removedIn != 0; });
    }

    std::deque<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
    unsigned serial_ = 0;
};

}  // namespace engine

#pragma once
// A list of listeners for a UI event (a button's onClick, a slider's onValueChanged).
// Listeners may add or remove listeners, or destroy the widget, while the event runs:
// entries live in a deque (they never move) and removals are swept after the outermost
// invoke returns.
#include <deque>
#include <functional>
#include <utility>

namespace engine {

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for removeListener.
    int addListener(Listener fn) {
        entries_.push_back({nextId_, std::move(fn), false});
        return nextId_++;
    }
    void removeListener(int id) {
        for (auto& e : entries_)
            if (e.id == id) e.removed = true;
        sweep();
    }
    void removeAllListeners() {
        for (auto& e : entries_) e.removed = true;
        sweep();
    }
    int listenerCount() const {
        int n = 0;
        for (auto& e : entries_) n += !e.removed;
        return n;
    }
    // Listeners added during the call run from the next invoke on.
    void invoke(Args... args) {
        size_t n = entries_.size();
        ++depth_;
        for (size_t i = 0; i < n && i < entries_.size(); ++i)
            if (!entries_[i].removed && entries_[i].fn) entries_[i].fn(args...);
        --depth_;
        sweep();
    }

private:
    struct Entry {
        int id;
        Listener fn;
        bool removed;
    };
    void sweep() {
        if (depth_ > 0) return;
        std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    }

    std::deque<Entry> entries_;
    int nextId_ = 1;
    int depth_ = 0;
};

}  // namespace engine

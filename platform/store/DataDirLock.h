#pragma once
// One process owns a data folder at a time. Two games on one folder would each answer
// from their own values and write totals over the other's. The lock is the kernel's
// (flock on a file in the folder), held until the owner ends: a killed owner never
// blocks the next start, and a program the game starts does not inherit it.
#include <filesystem>
#include <string>

namespace engine {

class DataDirLock {
public:
    enum class State {
        Owned,     // this process owns the folder
        Taken,     // another process does
        Unlocked,  // no lock could be made (a read-only folder): nothing else is refused
    };

    // Creates the folder (0700) when it is missing; never blocks.
    static DataDirLock acquire(const std::filesystem::path& dir);

    DataDirLock() = default;
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

    State state() const { return state_; }
    // Why the folder could not be locked, for a log line; empty when it is owned or taken.
    const std::string& reason() const { return reason_; }

    static constexpr const char* kFileName = "player.lock";

private:
    void release();

    int fd_ = -1;
    State state_ = State::Unlocked;
    std::string reason_;
};

}  // namespace engine

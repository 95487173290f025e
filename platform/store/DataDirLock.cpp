/*
 * Claims a data folder for one process by taking an exclusive flock on a file inside it. A lock
 * starts out Unlocked, and each failure on the way returns it like that with a reason; a lock held
 * elsewhere gives Taken. The descriptor carries the ownership: moves hand it on and release closes
 * it. Where flock is not compiled in, having the folder is enough for Owned.
 */
#include "platform/store/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/store/DataDir.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#define VOLLEY_FOLDER_LOCK 1
#endif

namespace engine {

DataDirLock DataDirLock::acquire(const std::filesystem::path& dir) {
    DataDirLock lock;
    std::error_code ec;
    createPrivateDirectories(dir, ec);
    if (ec) {
        lock.reason_ = "cannot create " + dir.string() + " (" + ec.message() + ")";
        return lock;
    }
#ifdef VOLLEY_FOLDER_LOCK
    const std::string path = (dir / kFileName).string();
    // Non-blocking, so a FIFO put in its place cannot hang the start.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        lock.reason_ = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return lock;
    }
    struct stat st {};
    // Tested on the open descriptor, not the path, so the file checked is the very one that gets
    // locked.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lock.reason_ = path + " is not a regular file";
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock.fd_ = fd;
        lock.state_ = State::Owned;
        return lock;
    }
    // Saved first, because close may overwrite errno.
    const int err = errno;
    ::close(fd);
    // flock belongs to the open file, not the process, so a second acquire on the folder within
    // this process also ends as Taken.
    if (err == EWOULDBLOCK) lock.state_ = State::Taken;
    else lock.reason_ = "cannot lock " + path + " (" + std::strerror(err) + ")";
#else
    // The page's tabs share one store through the browser's own lock (storage.js).
    lock.state_ = State::Owned;
#endif
    return lock;
}

// The source is left with -1, so its destructor cannot close the descriptor that now belongs here.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unlocked)),
      reason_(std::move(other.reason_)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far must go first; overwriting fd_ would leave its file open and
        // locked.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unlocked);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

DataDirLock::~DataDirLock() { release(); }

void DataDirLock::release() {
#ifdef VOLLEY_FOLDER_LOCK
    // Closing the only descriptor ends the lock; the file stays for the next owner.
    if (fd_ >= 0) ::close(fd_);
#endif
    fd_ = -1;
}

}  // namespace engine

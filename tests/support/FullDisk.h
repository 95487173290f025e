#pragma once
// A full disk for SQLite, for as long as the object lives: every write the library makes
// fails with ENOSPC, through its own system-call hooks, so no file system is needed.
#include <sqlite3.h>

#include <cerrno>
#include <sys/types.h>

namespace testing_support {

class SimulatedFullDisk {
public:
    SimulatedFullDisk() : vfs_(sqlite3_vfs_find(nullptr)) {
        vfs_->xSetSystemCall(vfs_, "write", reinterpret_cast<sqlite3_syscall_ptr>(&failWrite));
        vfs_->xSetSystemCall(vfs_, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&failPwrite));
    }
    ~SimulatedFullDisk() {
        vfs_->xSetSystemCall(vfs_, "write", nullptr);
        vfs_->xSetSystemCall(vfs_, "pwrite64", nullptr);
    }
    SimulatedFullDisk(const SimulatedFullDisk&) = delete;
    SimulatedFullDisk& operator=(const SimulatedFullDisk&) = delete;

private:
    static ssize_t failWrite(int, const void*, size_t) {
        errno = ENOSPC;
        return -1;
    }
    static ssize_t failPwrite(int, const void*, size_t, off_t) {
        errno = ENOSPC;
        return -1;
    }
    sqlite3_vfs* vfs_;
};

}  // namespace testing_support

#include "platform/io/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {
struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

// Empty for a regular file, else why it is not read or written.
std::string notARegularFile(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return path + " is a directory, not a file";
    const char* kind = S_ISFIFO(mode)                     ? "a FIFO"
                       : S_ISCHR(mode) || S_ISBLK(mode)   ? "a device"
                       : S_ISSOCK(mode)                   ? "a socket"
                                                          : "something else";
    return path + " is " + kind + ", not a regular file";
}

std::string sizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}
}  // namespace

Result<std::string> readTextFile(std::string_view path, size_t maxBytes) {
    using R = Result<std::string>;
    const std::string p(path);
    if (p.empty()) return R::failure("no file name given");
    // Non-blocking, so that opening a FIFO returns at once; what was opened is then
    // looked at on the descriptor itself, so nothing can be swapped in between.
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return R::failure("no such file: " + p);
        return R::failure("cannot open " + p + ": " + std::strerror(errno));
    }
    const FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return R::failure("cannot read " + p + ": " + std::strerror(errno));
    if (std::string why = notARegularFile(p, st.st_mode); !why.empty()) return R::failure(why);
    auto tooLarge = [&] { return R::failure(p + " is larger than " + sizeText(maxBytes)); };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();

    // The size is only a hint: the file may grow while it is read, and /proc's say 0.
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return R::failure("cannot read " + p + ": " + std::strerror(errno));
        if (n == 0) break;
        if (static_cast<size_t>(n) > maxBytes - text.size()) return tooLarge();
        text.append(buffer, static_cast<size_t>(n));
    }
    return R::success(std::move(text));
}

bool writeTextFile(std::string_view path, std::string_view text, std::string& error) {
    const std::string p(path);
    // Non-blocking: a FIFO without a reader fails at once (ENXIO) instead of waiting.
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno == ENXIO ? p + " is a FIFO, not a regular file"
                               : "cannot open " + p + ": " + std::strerror(errno);
        return false;
    }
    const FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot write " + p + ": " + std::strerror(errno);
        return false;
    }
    error = notARegularFile(p, st.st_mode);
    if (!error.empty()) return false;
    if (::ftruncate(fd, 0) != 0) {
        error = "cannot write " + p + ": " + std::strerror(errno);
        return false;
    }
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot write " + p + ": " + std::strerror(errno);
            return false;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace engine

#include "platform/io/DesktopOpen.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/base/Log.h"

extern char** environ;

namespace engine {

bool openInDesktop(const std::string& address, std::shared_ptr<std::atomic<int>> refused) {
    std::string program = "xdg-open";
    std::string arg = address;
    std::vector<char*> argv{program.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (rc != 0) {
        Log::warning("cannot open " + Log::quoted(address) + ": xdg-open: " + std::strerror(rc));
        return false;
    }
    // Without a desktop's own opener xdg-open may run the browser until it closes, so
    // it is waited for on a thread; the wait also reaps it.
    std::thread([pid, refused = std::move(refused)] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) refused->fetch_add(1);
    }).detach();
    return true;
}

}  // namespace engine

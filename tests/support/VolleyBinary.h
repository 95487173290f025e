#pragma once
// Runs the real volley binary (VOLLEY_BIN) with its own data directory and an
// optional script, and returns its exit code and standard output.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

struct BinaryRun {
    int code;
    std::string out;
};

// `env` is put before the command, as in a shell ("NAME=value ..."). A `dataDir` given
// is the player's data and stays for the caller to look at.
inline BinaryRun runVolleyBinary(const std::string& args, const std::string& script = "", const std::string& env = "",
                                 const std::filesystem::path& dataDir = {}) {
    static std::atomic<int> runs{0};
    const char* bin = std::getenv("VOLLEY_BIN");
    auto dir = std::filesystem::temp_directory_path() /
               ("volley_run_" + std::to_string(::getpid()) + "_" + std::to_string(runs++));
    std::filesystem::create_directories(dir);
    const std::filesystem::path data = dataDir.empty() ? dir / "data" : dataDir;
    std::string cmd = (env.empty() ? "" : env + " ") + std::string(bin ? bin : "volley") + " --data-dir " + data.string() + " " + args;
    if (!script.empty()) {
        std::ofstream(dir / "s.txt") << script;
        cmd += " --script " + (dir / "s.txt").string();
    }
    cmd += " 2>/dev/null";
    BinaryRun r{0, {}};
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        r.code = -1;
    }
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace testing_support

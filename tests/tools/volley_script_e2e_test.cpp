// The real volley binary driven by a script: exit codes and the dump line.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct VolleyRun {
    int code;
    std::string out;
};

VolleyRun runVolley(const std::string& script, const std::string& extra = "") {
    const char* bin = std::getenv("VOLLEY_BIN");
    auto dir = std::filesystem::temp_directory_path() / ("volley_e2e_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = dir / "run.txt";
    std::ofstream(file) << script;
    std::string cmd = std::string(bin ? bin : "volley") + " --headless --seed 3 --data-dir " + (dir / "data").string() +
                      " --script " + file.string() + " " + extra + " 2>/dev/null";
    VolleyRun r{0, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, {}};
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace

TEST(VolleyScript, RunsAScriptAndPrintsItsDump) {
    VolleyRun r = runVolley("set BestScore int 1234\nwait 0.25\ndump\nquit\n");
    ASSERT_EQ(r.code, 0) << r.out;
    auto j = nlohmann::json::parse(r.out.substr(0, r.out.find('\n')));
    EXPECT_EQ(j["store"]["BestScore"], 1234);
    EXPECT_GE(j["time"].get<double>(), 0.25);
    EXPECT_TRUE(j["objects"].is_array());
    EXPECT_TRUE(j["sounds"].is_array());
}

TEST(VolleyScript, StopsWithExitCodeTwoOnABadScript) {
    EXPECT_EQ(runVolley("jump 3\n").code, 2);
    EXPECT_EQ(runVolley("tap NoSuchButton\n").code, 2);
}

// The service's settings from a file, the environment and flags: which one wins, and
// every bad value refused with where it came from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "server/Config.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory for its files and a map that stands in for the environment, so the
// process's real variables can't change a result. The process id in the directory name keeps test
// processes running at the same time apart.
class Config : public ::testing::Test {
protected:
    Config() : dir_(fs::temp_directory_path() / ("volley-rank-config-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~Config() override { fs::remove_all(dir_); }

    // The counter gives every call a new path, so one test can hold several files. The stream is a
    // temporary, closed at the end of its statement, so the text is written out before the path is
    // returned.
    std::string file(const std::string& text) {
        const fs::path p = dir_ / ("c" + std::to_string(files_++) + ".conf");
        std::ofstream(p) << text;
        return p.string();
    }
    // Looks names up in env at the time of the call, so a test can change the map between reads.
    // An absent name gives nullopt, which is distinct from a variable set to an empty string.
    rank::ConfigResult read(const std::vector<std::string>& args) {
        return rank::readConfig(args, [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
    }

    std::map<std::string, std::string> env;
    fs::path dir_;
    int files_ = 0;
};

TEST_F(Config, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    // Covers the forms a file may use: a comment line, spaces around the equals sign or none, an
    // indented name, a comment after a value and a blank line.
    const std::string conf = file("# the service\nport = 9001\nredis-port = 7001\n  io-threads=3  # few\n\nhost = 0.0.0.0\n");
    env["VOLLEY_RANK_REDIS_PORT"] = "7002";
    env["VOLLEY_RANK_RANKING_CACHE_MS"] = "40";
    // redis-port is set in all three places: 7001 in the file, 7002 in the environment, 7003 as a
    // flag. The flag stands before --config here, so it must win by its kind and not by coming
    // last.
    const auto r = read({"--redis-port", "7003", "--config", conf, "--address-rate", "0", "--allow-origin",
                         " http://127.0.0.1:8019 ,https://volley.example", "--redis-sentinels",
                         "127.0.0.1:26379,sentinel.example:26380", "--redis-replicas", "1",
                         "--redis-password-file", file("s3cret pass\r\nnot this line\n")});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.config.port, 9001);
    EXPECT_EQ(r.config.host, "0.0.0.0");
    EXPECT_EQ(r.config.options.http.ioThreads, 3);
    EXPECT_EQ(r.config.options.redis.port, 7003);
    EXPECT_EQ(r.config.options.rankingCache.count(), 40);
    EXPECT_EQ(r.config.options.requestsPerAddress, 0);
    // The spaces around the first origin are trimmed and the list is split at the comma.
    EXPECT_EQ(r.config.options.allowedOrigins,
              (std::vector<std::string>{"http://127.0.0.1:8019", "https://volley.example"}));
    EXPECT_EQ(r.config.options.sentinels,
              (std::vector<rank::Address>{{"127.0.0.1", 26379}, {"sentinel.example", 26380}}));
    EXPECT_EQ(r.config.options.redis.replicas, 1);
    // The password is the file's first line without its CR LF ending; the space inside it stays
    // and the second line is ignored.
    EXPECT_EQ(r.config.options.redis.password, "s3cret pass");

    env["VOLLEY_RANK_CONFIG"] = conf;
    EXPECT_EQ(read({}).config.port, 9001) << "the file named by the environment";
    // Uses its own lookup that finds nothing, since env still holds the values set above.
    const auto defaults = rank::readConfig({}, [](const std::string&) { return std::nullopt; });
    EXPECT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.config.port, 8080);
    EXPECT_EQ(defaults.config.host, "127.0.0.1");
}

TEST_F(Config, EveryBadValueIsRefusedNamingWhereItCameFrom) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string error;
    };
    const std::string badLine = file("port = 8000\nport 8001\n");
    const std::string unknown = file("colour = blue\n");
    const std::string outOfRange = file("redis-port = 0\n");
    // The first line is empty, and the text on the second must not be taken in its place.
    const std::string noPassword = file("\nsecond line\n");
    // Each message opens with the source of the value: the flag, the variable after a dollar sign,
    // or the file's path and line number. Some numbers sit just outside their range, such as 65536
    // for port and 65 for io-threads; 0 is refused for redis-port though port allows it.
    const Case cases[] = {
        {{"--redis-password-file", noPassword}, {}, "--redis-password-file: redis-password-file " + noPassword +
                                                        ": its first line is empty"},
        {{"--redis-password-file", dir_.string()}, {},
         "--redis-password-file: redis-password-file " + dir_.string() + ": not a readable file"},
        {{"--port", "65536"}, {}, "--port: port takes a whole number from 0 to 65535"},
        {{"--port", "80x"}, {}, "--port: port takes a whole number from 0 to 65535"},
        {{"--port"}, {}, "a value must follow --port"},
        {{"--nope", "1"}, {}, "--nope: unknown setting 'nope'"},
        {{"8080"}, {}, "unexpected argument '8080'"},
        {{"--host", ""}, {}, "--host: host takes a host name or address"},
        {{"--redis-sentinels", "127.0.0.1"}, {}, "--redis-sentinels: redis-sentinels takes host:port items, comma-separated"},
        {{"--redis-sentinels", "127.0.0.1:26379,:1"}, {},
         "--redis-sentinels: redis-sentinels takes host:port items, comma-separated"},
        {{"--config"}, {}, "a file must follow --config"},
        {{}, {{"VOLLEY_RANK_IO_THREADS", "65"}}, "$VOLLEY_RANK_IO_THREADS: io-threads takes a whole number from 0 to 64"},
        {{"--config", badLine}, {}, badLine + ":2: expected 'name = value'"},
        {{"--config", unknown}, {}, unknown + ":1: unknown setting 'colour'"},
        {{"--config", outOfRange}, {}, outOfRange + ":1: redis-port takes a whole number from 1 to 65535"},
        {{"--config", (dir_ / "missing.conf").string()}, {}, (dir_ / "missing.conf").string() + ": not a readable file"},
    };
    for (const Case& c : cases) {
        // Replaces the whole map, so a variable set for one case doesn't reach the next.
        env = c.env;
        EXPECT_EQ(read(c.args).error, c.error) << c.error;
    }
}

TEST_F(Config, AFileThatIsNotASmallRegularFileIsNeverRead) {
    const fs::path fifo = dir_ / "fifo.conf";
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read({"--config", fifo.string()}).error, fifo.string() + ": not a readable file");
    // 70 KiB of '#' is one long comment, so its size is the reason for the refusal and not its
    // content.
    const std::string big = file(std::string(70 * 1024, '#'));
    EXPECT_EQ(read({"--config", big}).error, big + ": larger than 64 KiB");
}

TEST_F(Config, HelpListsEverySettingWithItsDefaultAndVariable) {
    // Help is reported even when a valid setting comes before it.
    EXPECT_TRUE(read({"--port", "1", "--help"}).help);
    const std::string usage = rank::configUsage();
    for (const char* line : {"--port", "(default 8080, $VOLLEY_RANK_PORT)", "--redis-host", "$VOLLEY_RANK_RANKING_CACHE_MS",
                             "--redis-password-file"})
        EXPECT_NE(usage.find(line), std::string::npos) << line;
}

}  // namespace

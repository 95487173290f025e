// Reading text files, JSON records and pattern replacement: every failure is an
// error value (or the input back), never a crash or an escaping exception.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/io/Json.h"
#include "platform/io/Regex.h"
#include "platform/io/TextFile.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using namespace engine;
using testing_support::LogCapture;
using namespace std::string_literals;

namespace {

// A scratch folder named after the process id, emptied when made and deleted at the end. Two alive
// at once in one process would share the folder and wipe each other's files, so each test keeps
// just one.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("volley-io-" + std::to_string(::getpid()))) {
        // Clears what an earlier run with the same process id may have left behind.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The calls that are given ec report a failure there instead of throwing, since an
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(path_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    // A copy would delete the folder in its destructor while the original still needed it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = (path_ / name).string();
        // Binary mode keeps the bytes as given, including a zero byte inside the text. The
        // temporary stream closes at the end of the statement, so the file is complete before its
        // path is returned.
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Only builds the name and creates nothing, so it also serves for files that must be missing.
    std::string path(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

struct Row {
    int rank = 0;
    std::string name;
    // Wider than rank on purpose: the tests read a score of 9000000000, while 3000000000 is
    // already out of range for rank.
    int64_t score = 0;
};

Result<std::vector<Row>> parseRows(std::string_view text) {
    return parseJsonArray<Row>(text, [](const Json& o, Row& r, std::string& err) {
        // The chain stops at the first field that fails, so err keeps that field's message. Keys
        // that are not asked for, such as "extra", are never looked at.
        return readInt(o, "rank", r.rank, err) && readString(o, "name", r.name, err) &&
               readInt(o, "score", r.score, err);
    });
}

}  // namespace

TEST(TextFile, ReadsTheWholeFileUpToTheCap) {
    TempDir dir;
    // The s suffix makes a std::string of the full length. As a plain literal the text would end
    // at the zero byte.
    std::string text = "first line\nsecond\0line\n"s;
    text += std::string(40000, 'x');  // more than one read buffer
    const std::string path = dir.write("a.txt", text);
    // The cap equals the file's size, which shows that the limit is inclusive.
    auto r = readTextFile(path, text.size());
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value(), text);
    EXPECT_TRUE(r.error().empty());
    auto over = readTextFile(path, text.size() - 1);
    ASSERT_FALSE(over);
    // The text is 23 + 40000 = 40023 bytes, so a cap of one less is 40022, and the message names
    // the cap rather than the file's size.
    EXPECT_NE(over.error().find("is larger than 40022 bytes"), std::string::npos) << over.error();
    // A file whose size says 0 is still held to the cap as it is read.
    auto status = readTextFile("/proc/self/status", 64 << 10);
    ASSERT_TRUE(status) << status.error();
    EXPECT_NE(status.value().find("VmHWM"), std::string::npos);
    // The reported size of 0 would fit under 16 bytes, so only counting the bytes as they are read
    // can refuse this.
    EXPECT_FALSE(readTextFile("/proc/self/status", 16));
}

// What is not a regular file is refused before a byte is read: a FIFO would block
// the open, a device never ends.
TEST(TextFile, FailuresNameThePathAndTheReason) {
    TempDir dir;
    std::string locked = dir.write("locked.txt", "secret");
    ::chmod(locked.c_str(), 0);
    fs::create_directories(dir.path("folder"));
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    // The link itself is harmless to look at; the refusal has to come from what it points to.
    fs::create_symlink("/dev/zero", dir.path("zero"));
    struct Case {
        std::string path;
        std::string reason;
        bool needsPermissions;
    };
    for (const Case& c : {Case{dir.path("missing.txt"), "no such file", false},
                          Case{dir.path("folder"), "is a directory", false},
                          Case{"", "no file name", false},
                          Case{locked, "cannot open", true},
                          Case{dir.path("fifo"), "is a FIFO, not a regular file", false},
                          Case{dir.path("zero"), "is a device, not a regular file", false},
                          Case{dir.write("big.txt", std::string(64 << 10 | 1, '#')), "is larger than 64 KiB", false}}) {
        if (c.needsPermissions && ::geteuid() == 0) continue;  // root reads anything
        // The cap is 65536 bytes and big.txt holds 64 << 10 | 1 = 65537, one too many. A cap of
        // whole kibibytes is reported as "64 KiB", where the test above got plain bytes.
        auto r = readTextFile(c.path, 64 << 10);
        ASSERT_FALSE(r) << c.path;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.path), std::string::npos) << r.error();
    }
}

TEST(TextFile, WritesOnlyARegularFile) {
    TempDir dir;
    std::string error;
    const std::string path = dir.path("w.txt");
    ASSERT_TRUE(writeTextFile(path, "a longer first text\n", error)) << error;
    // Shorter than the first text on purpose: a write that did not truncate would leave the tail
    // of the longer one behind.
    ASSERT_TRUE(writeTextFile(path, "short\n", error)) << error;
    EXPECT_EQ(readTextFile(path, 64).valueOr("?"), "short\n") << "the old text is gone";

    // A FIFO with no reader would hold the open until one came.
    ASSERT_EQ(::mkfifo(dir.path("fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.path("zero"));
    for (const std::string& bad : {dir.path("fifo"), dir.path("zero"), dir.path("missing/w.txt")}) {
        // Cleared for each path so that a message left from the one before cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(writeTextFile(bad, "x", error)) << bad;
        EXPECT_NE(error.find(bad), std::string::npos) << error;
    }
    // Here error still holds the message of the last path in the list, the one in a folder that
    // does not exist, so that entry has to stay last.
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // The refused write must not have replaced the FIFO with an ordinary file.
    EXPECT_TRUE(fs::is_fifo(dir.path("fifo")));
}

TEST(Json, ReadsAnArrayOfRecords) {
    auto rows = parseRows(R"([{"rank": 1, "name": "Mina", "score": 9000000000},
                              {"rank": 2.0, "name": "Jun", "score": 12, "extra": true}])");
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows.value().size(), 2u);
    EXPECT_EQ(rows.value()[0].name, "Mina");
    EXPECT_EQ(rows.value()[0].score, 9000000000);
    EXPECT_EQ(rows.value()[1].rank, 2) << "a whole number written as 2.0 is an integer";
    // An empty array is a valid result with no rows, unlike blank text, which the next test
    // expects to be an error.
    auto none = parseRows("[]");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none.value().empty());
}

TEST(Json, BadInputIsAnErrorValue) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Records are counted from 0, so a fault in the second one is reported as "record 1". Each
    // expected text is only a part of the message.
    for (const Case& c : {
             Case{R"([{"rank": 1, "name": "A", "score": 1}, {"name": "B", "score": 2}])",
                  R"(record 1: missing field "rank")"},
             Case{R"([{"rank": "1", "name": "A", "score": 1}])", R"(field "rank" is string, expected an integer)"},
             Case{R"([{"rank": 1.5, "name": "A", "score": 1}])", "expected a whole number"},
             Case{R"([{"rank": 3000000000, "name": "A", "score": 1}])", "out of range"},
             Case{R"([{"rank": 1, "name": null, "score": 1}])", R"(field "name" is null, expected a string)"},
             Case{R"([{"rank": 1, "name": "A", "sco)", "not valid JSON"},
             Case{R"({"rank": 1, "name": "A", "score": 1})", "expected an array at the top level, found object"},
             Case{R"([{"rank": 1, "name": "A", "score": 1}, 7])", "record 1: expected an object, found number"},
             Case{"   ", "empty"},
         }) {
        // Starts as a failure with its own text, so if the parser threw and nothing was assigned,
        // the message check below would fail as well.
        Result<std::vector<Row>> r = Result<std::vector<Row>>::failure("not run");
        EXPECT_NO_THROW(r = parseRows(c.text)) << c.text;
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << "got: " << r.error();
    }
}

TEST(Json, AReaderThatThrowsBecomesAnError) {
    // The reader never fills its error string, so the message has to be made from the exception by
    // parseJsonArray itself.
    auto r = parseJsonArray<Row>(R"([{"rank": 1}])", [](const Json& o, Row& row, std::string&) {
        row.name = o.at("name").get<std::string>();  // throws: no such key
        return true;
    });
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("record 0"), std::string::npos) << r.error();
}

TEST(Regex, ReplacesEveryMatch) {
    struct Case {
        const char *input, *pattern, *replacement, *expected;
    };
    // "007" becomes three marks because the pattern matches one digit at a time. $1 and $2 stand
    // for the captured groups, which is how the two names change places.
    for (const Case& c : {
             Case{"a b!c", "[^0-9a-zA-Z]", "", "abc"},
             Case{"Kim 007", "[0-9]", "#", "Kim ###"},
             Case{"john smith", "(\\w+) (\\w+)", "$2 $1", "smith john"},
             Case{"", "[^0-9a-zA-Z]", "", ""},
             Case{"nothing to do", "[0-9]", "", "nothing to do"},
         }) {
        EXPECT_EQ(regexReplace(c.input, c.pattern, c.replacement), c.expected) << c.input << " / " << c.pattern;
    }
}

TEST(Regex, InvalidPatternLogsAndGivesTheInputBack) {
    LogCapture log;
    for (int i = 0; i < 2; ++i) {  // the second time from the cache: still reported
        // The bracket is never closed, so the pattern cannot be compiled and the input must come
        // back unchanged.
        EXPECT_EQ(regexReplace("a b!c", "[a-", ""), "a b!c");
        // The count adds up over both rounds: 1 after the first call and 2 after the second.
        EXPECT_EQ(log.count(engine::LogLevel::Error), i + 1);
    }
    EXPECT_TRUE(log.contains("[a-"));
    // A good pattern after a bad one is unaffected.
    EXPECT_EQ(regexReplace("a b", " ", "_"), "a_b");
}

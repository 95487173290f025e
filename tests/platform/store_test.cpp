/*
 * Checks key-value stores by writing values and reading them back through the same store, a fresh
 * connection, a plain SQLite handle or the bytes of the file. One suite runs the same tests on the
 * memory and the SQLite backend; the others put a file into some state, open it with SqliteStore
 * and look at persistent(), the log and what lies in the directory. Each fixture that opens stores
 * has its own temporary directory and log capture. Inner braces close a store before its file is
 * reopened or edited. Work that needs a kill, a size limit or dropped rights runs in a forked
 * child, which reports by a pipe or its exit code.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"
#include "platform/store/StoreTransaction.h"
#include "support/FullDisk.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogLevel;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::StoreEntry;
using engine::StoreType;
using namespace std::string_literals;

namespace {

// Owns a directory for one test: made empty at construction and removed with its contents at
// destruction.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps directories within one process apart.
        path_ = fs::temp_directory_path() /
                ("volley-store-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::error_code ec;
        // A process id can come round again, so leftovers under the same name are cleared first. A
        // failure here is ignored, while one in create_directories throws.
        fs::remove_all(path_, ec);
        fs::create_directories(path_);
    }
    // The directory gets its rights back first, because without them it can be neither walked nor
    // emptied. Then its entries are made writable and the tree is removed.
    ~TempDir() {
        std::error_code ec;
        // A test may have write-protected something inside.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same directory a second time, possibly while the other object's test
    // still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Collects the log lines written during its lifetime, so tests can count them by level and show
// them when a check fails.
class LogCapture {
public:
    LogCapture() {
        engine::Log::setStderrEnabled(false);
        // The sink holds this object's address, which is why the class cannot be copied and why
        // the destructor removes the sink before lines_ goes away.
        id_ = engine::Log::addSink([this](LogLevel level, std::string_view line) { lines_.push_back({level, std::string(line)}); });
    }
    ~LogCapture() {
        engine::Log::removeSink(id_);
        // Turns output to stderr on whatever the setting was before, so two captures should not
        // overlap.
        engine::Log::setStderrEnabled(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int count(LogLevel level) const {
        int n = 0;
        for (const auto& line : lines_) n += line.first == level ? 1 : 0;
        return n;
    }
    // One line per message, with the level's name in front; tests append it to their failure
    // messages.
    std::string all() const {
        std::string text;
        for (const auto& line : lines_) text += std::string(engine::Log::levelName(line.first)) + ": " + line.second + "\n";
        return text;
    }

private:
    int id_ = 0;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

// Floats are compared as bit patterns, because == takes -0.0 for 0.0 and finds a NaN unequal to
// itself.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// As octal modes: kReadOnly is 0444, kReadWrite 0644 and kListOnly 0544. On a directory, 0544 lets
// the owner list and enter it but not create, rename or delete files in it.
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms kReadWrite = kReadOnly | fs::perms::owner_write;
constexpr fs::perms kListOnly = kReadOnly | fs::perms::owner_exec;
// A mask, 0077: the bits that must all be clear when a file is to be its owner's alone.
constexpr fs::perms kShared = fs::perms::group_all | fs::perms::others_all;

// Replaces whatever the file held. The stream closes on return, so the bytes are there for whoever
// opens the file next.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// alike here.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at the names of the direct entries, not into subdirectories, and returns them in no
// particular order.
std::vector<fs::path> filesContaining(const fs::path& dir, const std::string& part) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(part) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

// One value of each kind a save really holds, plus the edges where a backend loses bits.
using Value = std::variant<int, float, std::string>;
// The variant's active type decides which setter and getter are used for the key.
struct Sample {
    std::string key;
    Value value;
};

std::vector<Sample> samples() {
    // Keys must stay distinct, since tests compare entries().size() with the length of this list.
    // The s suffix matters where a text holds a NUL: without it the string would end there, and
    // "nul\0key" would become "nul".
    return {
        {"int.zero", 0},
        {"int.negative", -1},
        {"int.max", std::numeric_limits<int>::max()},
        {"int.min", std::numeric_limits<int>::min()},
        {"float.tenth", 0.1f},
        {"float.volume", 90.96f},
        {"float.tiny", 1e-30f},
        {"float.negativeZero", -0.0f},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.max", std::numeric_limits<float>::max()},
        {"float.infinity", -std::numeric_limits<float>::infinity()},
        {"float.nanPayload", std::bit_cast<float>(0x7fc01234u)},
        {"string.empty", ""s},
        {"string.plain", "Volley"s},
        {"string.utf8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93"s},
        // The edges of each length: U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFF, U+10000, U+10FFFF.
        {"string.utf8Edges", "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"s},
        {"string.nul", "a\0b"s},
        {"string.quotes", "'); DROP TABLE kv; --"s},
        {"string.long", std::string(100000, 'x')},
        {"", "empty key"s},
        {"key with 'quote' and space", 7},
        {"nul\0key"s, 8},
    };
}

// A variant holds one type at a time, so one of the three branches runs. The other get_if calls
// return null.
void store(KeyValueStore& kv, const Sample& s) {
    if (auto i = std::get_if<int>(&s.value)) kv.setInt(s.key, *i);
    if (auto f = std::get_if<float>(&s.value)) kv.setFloat(s.key, *f);
    if (auto str = std::get_if<std::string>(&s.value)) kv.setString(s.key, *str);
}

// The defaults passed here, 12345 and "default", are not among the sample values, so a lost key
// fails the check instead of passing by chance. Floats go through bits(), which the NaN and
// negative zero samples need.
void expectHolds(const KeyValueStore& kv, const Sample& s) {
    SCOPED_TRACE("key '" + s.key + "'");
    if (auto i = std::get_if<int>(&s.value)) {
        EXPECT_EQ(kv.getInt(s.key, 12345), *i);
    } else if (auto f = std::get_if<float>(&s.value)) {
        EXPECT_EQ(bits(kv.getFloat(s.key, 12345.0f)), bits(*f));
    } else {
        EXPECT_EQ(kv.getString(s.key, "default"), std::get<std::string>(s.value));
    }
}

// ---- Behaviour both backends share -------------------------------------------------------

struct Backend {
    const char* name;
    // Builds an empty store; dir is the test's own directory, which a backend without a file can
    // ignore.
    std::function<std::unique_ptr<KeyValueStore>(const fs::path& dir)> make;
};

// gtest finds this by its name and argument type and prints the backend's name instead of the raw
// bytes of the struct.
void PrintTo(const Backend& b, std::ostream* os) { *os << b.name; }

class KeyValueStoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { kv_ = GetParam().make(dir_.path()); }

    TempDir dir_;
    LogCapture logs_;
    // Declared last, so it is destroyed first: the store closes while its directory and the log
    // capture still exist.
    std::unique_ptr<KeyValueStore> kv_;
};

TEST_P(KeyValueStoreTest, EveryValueReadsBackBitExact) {
    // Everything is written before anything is read, so a key that overwrote another one, such as
    // one cut at a NUL, would be noticed.
    for (const auto& s : samples()) store(*kv_, s);
    for (const auto& s : samples()) expectHolds(*kv_, s);
    EXPECT_EQ(logs_.count(LogLevel::Error), 0) << logs_.all();
}

TEST_P(KeyValueStoreTest, AbsentKeyGivesTheDefault) {
    kv_->setInt("present", 1);
    EXPECT_FALSE(kv_->hasKey("absent"));
    EXPECT_EQ(kv_->getInt("absent"), 0);
    EXPECT_EQ(kv_->getInt("absent", -9), -9);
    EXPECT_EQ(bits(kv_->getFloat("absent")), bits(0.0f));
    EXPECT_EQ(kv_->getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(kv_->getString("absent"), "");
    EXPECT_EQ(kv_->getString("absent", "fallback"), "fallback");
    // A prefix of a stored key is a different key.
    EXPECT_FALSE(kv_->hasKey("pres"));
    // Eight bytes against the stored seven: a backend that stopped at the NUL would wrongly find
    // "present".
    EXPECT_FALSE(kv_->hasKey("present\0"s));
}

TEST_P(KeyValueStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
    kv_->setInt("i", 1);
    kv_->setFloat("f", 2.0f);
    kv_->setString("s", "3");
    // No conversion takes place between types: the int 1 is not read as 1.0, nor the text "3" as
    // 3. The caller gets its own default, while hasKey still finds the key.
    EXPECT_EQ(kv_->getFloat("i", 7.0f), 7.0f);
    EXPECT_EQ(kv_->getString("i", "d"), "d");
    EXPECT_EQ(kv_->getInt("f", 7), 7);
    EXPECT_EQ(kv_->getString("f", "d"), "d");
    EXPECT_EQ(kv_->getInt("s", 7), 7);
    EXPECT_EQ(kv_->getFloat("s", 7.0f), 7.0f);
    EXPECT_TRUE(kv_->hasKey("i") && kv_->hasKey("f") && kv_->hasKey("s"));
}

TEST_P(KeyValueStoreTest, SettingAnotherTypeReplacesTheValue) {
    kv_->setInt("k", 5);
    kv_->setString("k", "five");
    // The old value must be gone under its old type too, or a key could answer as an int and as a
    // text at once.
    EXPECT_EQ(kv_->getInt("k", -1), -1);
    EXPECT_EQ(kv_->getString("k"), "five");
    kv_->setFloat("k", 5.5f);
    EXPECT_EQ(kv_->getString("k", "gone"), "gone");
    EXPECT_EQ(kv_->getFloat("k"), 5.5f);
    kv_->setFloat("k", 6.5f);
    EXPECT_EQ(kv_->getFloat("k"), 6.5f);
    // One entry is left after four writes of three types, so a key has one row whatever was stored
    // under it.
    ASSERT_EQ(kv_->entries().size(), 1u);
    EXPECT_EQ(kv_->entries()[0].type, StoreType::Float);
}

// Default-constructed views have a null data pointer; they still mean "".
TEST_P(KeyValueStoreTest, EmptyViewsAreEmptyStringsNotMissing) {
    // To SQLite, binding a null pointer means NULL, not an empty text, so this case needs its own
    // test. The default "missing" below tells the two apart.
    kv_->setString(std::string_view{}, std::string_view{});
    EXPECT_TRUE(kv_->hasKey(""));
    EXPECT_TRUE(kv_->hasKey(std::string_view{}));
    EXPECT_EQ(kv_->getString("", "missing"), "");
    EXPECT_EQ(kv_->getString("x", std::string_view{}), "");
}

TEST_P(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKey) {
    kv_->setInt("a", 1);
    // The key "ab" starts with "a", so a deletion that matched by prefix would take it as well.
    kv_->setInt("ab", 2);
    kv_->deleteKey("a");
    // Deleting a key that does not exist is allowed and changes nothing.
    kv_->deleteKey("never-there");
    EXPECT_FALSE(kv_->hasKey("a"));
    EXPECT_EQ(kv_->getInt("a", -1), -1);
    EXPECT_EQ(kv_->getInt("ab"), 2);
    kv_->setInt("a", 3);
    EXPECT_EQ(kv_->getInt("a"), 3);
}

TEST_P(KeyValueStoreTest, DeleteAllEmptiesAndTheStoreStaysUsable) {
    for (const auto& s : samples()) store(*kv_, s);
    kv_->deleteAll();
    EXPECT_TRUE(kv_->entries().empty());
    EXPECT_FALSE(kv_->hasKey("int.max"));
    // The store must take writes again straight after being emptied, without being reopened.
    kv_->setInt("after", 1);
    EXPECT_EQ(kv_->getInt("after"), 1);
}

TEST_P(KeyValueStoreTest, EntriesAreSortedBytewiseWithTheirValues) {
    kv_->setString("\xc3\xa9t\xc3\xa9", "utf8 sorts after ascii");
    kv_->setInt("b", 2);
    kv_->setFloat("a", 0.5f);
    kv_->setInt("B", 3);
    kv_->setString("aa", "x");
    kv_->setInt("a\0z"s, 4);
    const std::vector<StoreEntry> got = kv_->entries();
    // Order by unsigned bytes: "B" is 0x42 and "a" 0x61; "a" comes before "a\0z" because it is its
    // prefix, and "a\0z" before "aa" because 0 is less than 0x61. The accented key starts with
    // 0xC3; compared as signed chars it would come first instead of last.
    const std::vector<std::string> order = {"B", "a", "a\0z"s, "aa", "b", "\xc3\xa9t\xc3\xa9"};
    ASSERT_EQ(got.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(got[i].key, order[i]) << "at " << i;
    EXPECT_EQ(got[0].type, StoreType::Int);
    EXPECT_EQ(got[0].intValue, 3);
    EXPECT_EQ(got[1].type, StoreType::Float);
    EXPECT_EQ(got[1].floatValue, 0.5f);
    EXPECT_EQ(got[3].type, StoreType::String);
    EXPECT_EQ(got[3].stringValue, "x");
}

// Rebuilds the store from its entries alone, then checks the rebuilt one, so a value altered or
// left out by entries() is caught even when the getters are right.
TEST_P(KeyValueStoreTest, EntriesCarryEveryValueBitExact) {
    for (const auto& s : samples()) store(*kv_, s);
    MemoryStore copy;
    for (const StoreEntry& e : kv_->entries()) {
        if (e.type == StoreType::Int) copy.setInt(e.key, e.intValue);
        if (e.type == StoreType::Float) copy.setFloat(e.key, e.floatValue);
        if (e.type == StoreType::String) copy.setString(e.key, e.stringValue);
    }
    EXPECT_EQ(copy.entries().size(), samples().size());
    for (const auto& s : samples()) expectHolds(copy, s);
}

// Bytes no text may hold: a hand edit or a damaged page can put them in the file, and JSON
// (the ranking's requests, the driver's dumps) refuses them.
const std::pair<const char*, std::string> kNotUtf8[] = {
    {"a lone FF", "\xff" "Ann"s},
    {"a stray continuation byte", "A\x80"s},
    {"cut short", "Ann \xe2\x9c"s},
    {"an overlong slash", "\xc0\xaf"s},
    {"an overlong three-byte form", "\xe0\x9f\xbf"s},
    {"a surrogate", "\xed\xa0\x80"s},
    {"past U+10FFFF", "\xf4\x90\x80\x80"s},
};

TEST_P(KeyValueStoreTest, TextThatIsNotUtf8ReadsAsTheDefault) {
    for (const auto& [name, bytes] : kNotUtf8) {
        SCOPED_TRACE(name);
        // Every case starts from an empty store, so the one entry expected below can be nothing
        // but "kept".
        kv_->deleteAll();
        kv_->setString("NickName", bytes);
        // The same bytes serve as a key too: entries() must leave out a row for a bad key as well
        // as for a bad value.
        kv_->setInt(bytes, 5);
        kv_->setString("kept", "Ann");
        EXPECT_EQ(kv_->getString("NickName", "default"), "default");
        EXPECT_TRUE(kv_->hasKey("NickName")) << "there, but unusable";
        const std::vector<StoreEntry> all = kv_->entries();
        ASSERT_EQ(all.size(), 1u) << "neither the value nor the key is listed";
        EXPECT_EQ(all[0].key, "kept");
    }
}

// The memory backend ignores the directory. The SQLite one puts its file in it, so each test
// begins with a new file.
const Backend kBackends[] = {
    {"Memory", [](const fs::path&) -> std::unique_ptr<KeyValueStore> { return std::make_unique<MemoryStore>(); }},
    {"Sqlite", [](const fs::path& dir) -> std::unique_ptr<KeyValueStore> { return SqliteStore::open(dir / "store.db"); }},
};

TEST_P(KeyValueStoreTest, AGroupIsKeptWholeOrNotAtAll) {
    KeyValueStore& kv = *kv_;
    kv.setInt("Gem", 5);
    kv.setInt("ball 3", 0);
    {
        // Nobody calls commit() here: leaving the scope normally keeps the group. Gem goes from 5
        // to 3 and the ball from 0 to 1, and the endings below start from these values.
        engine::StoreTransaction purchase(kv);
        kv.setInt("Gem", kv.getInt("Gem") - 2);
        EXPECT_EQ(kv.getInt("Gem"), 3) << "a group reads its own writes";
        kv.setInt("ball 3", 1);
    }
    EXPECT_EQ(kv.getInt("Gem"), 3);
    EXPECT_EQ(kv.getInt("ball 3"), 1);
    EXPECT_FALSE(kv.inGroup());

    struct Ending {
        const char* name;
        // Receives the open group and ends it in its own way; in each case the writes made before
        // it must vanish.
        std::function<void(engine::StoreTransaction&)> end;
    };
    const Ending endings[] = {
        {"rollback", [](engine::StoreTransaction& t) { t.rollback(); }},
        {"exception", [](engine::StoreTransaction&) { throw std::runtime_error("stop"); }},
        {"inner rollback",
         [&kv](engine::StoreTransaction&) {
             // The inner group joins the outer one, so rolling it back dooms the whole: Gem is 3
             // again afterwards, although the outer group itself leaves its scope normally.
             engine::StoreTransaction inner(kv);
             kv.deleteKey("Gem");
             inner.rollback();
         }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        try {
            // Declared inside the try block, so an exception destroys the group on the way to the
            // handler, and its destructor undoes the writes.
            engine::StoreTransaction group(kv);
            kv.setInt("Gem", 99);
            kv.setString("new", "x");
            kv.deleteKey("ball 3");
            e.end(group);
        } catch (const std::runtime_error&) {
        }
        EXPECT_FALSE(kv.inGroup());
        // All three kinds of change must be undone: the overwritten Gem, the deleted ball and the
        // newly added key.
        EXPECT_EQ(kv.getInt("Gem"), 3);
        EXPECT_EQ(kv.getInt("ball 3"), 1);
        EXPECT_FALSE(kv.hasKey("new"));
    }

    // commit() answers; an inner group joins the outer one.
    engine::StoreTransaction outer(kv);
    {
        engine::StoreTransaction inner(kv);
        kv.setInt("Coin", 7);
        EXPECT_TRUE(inner.commit());
    }
    // The inner commit answered true but did not end the group: that is left to the outer one.
    EXPECT_TRUE(kv.inGroup());
    EXPECT_TRUE(outer.commit());
    EXPECT_FALSE(outer.commit()) << "a group commits once";
    EXPECT_EQ(kv.getInt("Coin"), 7);
}

// The name becomes part of the test's name, so gtest needs it to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, KeyValueStoreTest, ::testing::ValuesIn(kBackends),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- SQLite file handling ----------------------------------------------------------------

class SqliteStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir_.path() / "store.db"; }

    // Runs `work` in a child, SIGKILLs it as soon as it is done and returns what it said
    // (0 when it said nothing or was not killed).
    static char killedRightAfter(const std::function<char()>& work) {
        // The child writes one byte when its work has returned, so the parent's read waits for
        // exactly that moment.
        int ready[2];
        if (::pipe(ready) != 0) return 0;
        const pid_t child = ::fork();
        if (child < 0) return 0;
        if (child == 0) {
            ::close(ready[0]);
            // From here on the child must not return into gtest, or it would run the remaining
            // tests a second time. It leaves by _exit or waits to be killed.
            const char token = work();
            if (::write(ready[1], &token, 1) != 1) ::_exit(2);
            // pause() comes back after a handled signal, hence the loop.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char token = 0;
        // Returns 0 at end of file when the child dies before it writes. That works because the
        // parent has closed its own writing end; otherwise the read would wait for ever.
        const ssize_t got = ::read(ready[0], &token, 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        // The token counts only if SIGKILL ended the child, so one that exited by itself is
        // reported as 0.
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return got == 1 && killed ? token : 0;
    }

    TempDir dir_;
    LogCapture logs_;
};

TEST_F(SqliteStoreTest, ValuesAndDeletionsSurviveReopening) {
    {
        // The inner scope closes the first store, so the values checked below come from the file
        // and not from that store's memory.
        auto kv = SqliteStore::open(file());
        ASSERT_TRUE(kv->persistent()) << logs_.all();
        for (const auto& s : samples()) store(*kv, s);
        kv->setInt("deleted", 1);
        kv->deleteKey("deleted");
        kv->setString("retyped", "text");
        // The text is replaced by an int; after reopening, the text must not come back under its
        // old type.
        kv->setInt("retyped", 9);
    }
    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent());
    for (const auto& s : samples()) expectHolds(*kv, s);
    EXPECT_FALSE(kv->hasKey("deleted"));
    EXPECT_EQ(kv->getInt("retyped"), 9);
    EXPECT_EQ(kv->getString("retyped", "none"), "none");
    // Opening a sound file must be silent, both the first time and the second.
    EXPECT_EQ(logs_.count(LogLevel::Warning) + logs_.count(LogLevel::Error), 0) << logs_.all();
}

// It holds the online ranking's secret: only the player may read it, a file made before
// this rule included.
TEST_F(SqliteStoreTest, TheFileAndItsLogAreThePlayersAlone) {
    {
        auto kv = SqliteStore::open(file());
        kv->setString("Rank_Secret", "s");
    }
    // Mode 0644 again, as an older file might have; the open that follows has to take the group's
    // and the others' rights away.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent()) << logs_.all();
    kv->setInt("x", 1);
    // The empty suffix stands for the database file itself. The log and the index may not exist at
    // this moment, so missing ones are skipped.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path f = file();
        // += appends to the file name, while / would start a new path component.
        f += suffix;
        if (!fs::exists(f)) continue;
        EXPECT_EQ(fs::status(f).permissions() & kShared, fs::perms::none) << f;
        EXPECT_NE(fs::status(f).permissions() & fs::perms::owner_write, fs::perms::none) << f;
    }
    EXPECT_EQ(kv->getString("Rank_Secret", ""), "s");
}

TEST_F(SqliteStoreTest, CreatesMissingDirectories) {
    const fs::path nested = dir_.path() / "a" / "b" / "store.db";
    auto kv = SqliteStore::open(nested);
    EXPECT_TRUE(kv->persistent()) << logs_.all();
    kv->setInt("x", 1);
    EXPECT_TRUE(fs::exists(nested));
}

// Two connections on one file stand in for the game and a tool. A write is committed before
// it returns, so the other sees it; a store answers its own reads from memory once a key is
// known, so it is the other connection that must never be served stale values.
TEST_F(SqliteStoreTest, AnotherConnectionSeesEveryWriteAtOnce) {
    auto game = SqliteStore::open(file());
    auto tool = SqliteStore::open(file());
    ASSERT_TRUE(game->persistent() && tool->persistent()) << logs_.all();
    game->setInt("coins", 10);
    // The tool has not asked for this key before, so its answer has to come from the file.
    EXPECT_EQ(tool->getInt("coins"), 10);
    game->setString("coins", "ten");
    // A new connection is used from here on: the tool has read "coins" already and may answer from
    // its own memory.
    auto later = SqliteStore::open(file());
    EXPECT_EQ(later->getString("coins"), "ten");
    game->deleteKey("coins");
    EXPECT_FALSE(SqliteStore::open(file())->hasKey("coins"));
    game->setInt("a", 1);
    game->deleteAll();
    EXPECT_TRUE(SqliteStore::open(file())->entries().empty());
}

// Whatever becomes of a write or a group, a store's reads from memory answer what the file
// holds: what a fresh connection reads. Every key is read first, so it is in memory.
TEST_F(SqliteStoreTest, ReadsFromMemoryMatchTheFileWhateverAGroupDid) {
    using engine::StoreTransaction;
    using testing_support::SimulatedFullDisk;
    struct Case {
        const char* name;
        // Does one thing to the store and must leave no group open. A simulated full disk ends
        // with its scope inside the function, so the checks run with room again.
        std::function<void(SqliteStore&)> act;
    };
    // One MiB: the write that is meant to fail while the disk is full.
    const std::string big(1 << 20, 'x');
    const Case cases[] = {
        {"kept group",
         [](SqliteStore& kv) {
             StoreTransaction group(kv);
             kv.setInt("Gem", 4);
             kv.deleteKey("Coin");
         }},
        {"rolled back",
         [](SqliteStore& kv) {
             StoreTransaction group(kv);
             kv.setInt("Gem", 4);
             kv.setString("big", "new");
             kv.deleteKey("Coin");
             group.rollback();
         }},
        {"left by an exception",
         [](SqliteStore& kv) {
             try {
                 StoreTransaction group(kv);
                 kv.setInt("Gem", 4);
                 kv.deleteAll();
                 throw std::runtime_error("stop");
             } catch (const std::runtime_error&) {
             }
         }},
        {"a write of the group failed",
         [&big](SqliteStore& kv) {
             StoreTransaction group(kv);
             kv.setInt("Gem", 4);
             // Declared after the group and so destroyed before it, yet still in force when
             // commit() is called below.
             SimulatedFullDisk full;
             kv.setString("big", big);
             kv.setInt("Coin", 1);
             group.commit();
         }},
        {"the commit failed",
         [](SqliteStore& kv) {
             StoreTransaction group(kv);
             kv.setInt("Gem", 4);
             kv.deleteKey("Coin");
             kv.setString("NickName", "bo");
             // The disk fills after the group's last write, so in this case the failure falls on
             // the commit itself.
             SimulatedFullDisk full;
             group.commit();
         }},
        {"a write outside a group failed",
         [&big](SqliteStore& kv) {
             // Without a group each write stands or falls alone. The test does not say whether the
             // small one after the big one succeeds, just that memory and file agree on it.
             SimulatedFullDisk full;
             kv.setString("NickName", big);
             kv.setInt("Gem", 4);
         }},
    };
    // "big" is not written at the start, so the store also has to remember correctly that a key is
    // absent.
    const char* keys[] = {"Gem", "Coin", "NickName", "big"};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case, so nothing carries over from the one before.
        const fs::path path = dir_.path() / ("case" + std::to_string(n++) + ".db");
        auto kv = SqliteStore::open(path);
        ASSERT_TRUE(kv->persistent()) << logs_.all();
        kv->setInt("Gem", 5);
        kv->setInt("Coin", 100);
        kv->setString("NickName", "ann");
        // The results do not matter: the calls bring each key into the store's memory before the
        // case changes anything.
        for (const char* key : keys) kv->hasKey(key);
        c.act(*kv);
        EXPECT_FALSE(kv->inGroup());
        auto fresh = SqliteStore::open(path);
        for (const char* key : keys) {
            // The three reads cover presence and both types. For a text key getInt gives -1 on
            // both sides, so a wrong type in memory would show up too.
            EXPECT_EQ(kv->hasKey(key), fresh->hasKey(key)) << key;
            EXPECT_EQ(kv->getInt(key, -1), fresh->getInt(key, -1)) << key;
            EXPECT_EQ(kv->getString(key, "-"), fresh->getString(key, "-")) << key;
        }
    }
}

TEST_F(SqliteStoreTest, ValueSurvivesTheProcessBeingKilledRightAfterTheSet) {
    const char token = killedRightAfter([this] {
        auto kv = SqliteStore::open(file());
        kv->setInt("best", 4711);
        kv->setFloat("volume", 0.1f);
        // The child cannot report through gtest, so the token carries the answer: 'k' for a store
        // on disk, 'x' for one that fell back to memory.
        return kv->persistent() ? 'k' : 'x';
    });
    ASSERT_EQ(token, 'k') << "the child's store was not persistent";

    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent()) << logs_.all();
    EXPECT_EQ(kv->getInt("best"), 4711);
    EXPECT_EQ(bits(kv->getFloat("volume")), bits(0.1f));
    // A file left by a killed process is normal and must not be taken for a damaged one.
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
}

// What is found on disk before the game starts, and has to be set aside.
struct Damage {
    const char* name;
    // Leaves a file at the given path that open() has to set aside. It may use ASSERT macros, so
    // callers check HasFatalFailure() afterwards.
    std::function<void(const fs::path& file)> apply;
};

void writeGarbage(const fs::path& file) {
    std::string junk;
    // 300 times 23 characters make 6900 bytes, well past the 100 bytes of an SQLite header.
    for (int i = 0; i < 300; ++i) junk += "this is not a database ";
    writeFile(file, junk);
}

// The store closes on return, so the file is complete when the caller reads or edits its bytes.
void makeStore(const fs::path& file, int rows) {
    auto kv = SqliteStore::open(file);
    for (int i = 0; i < rows; ++i) kv->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// A file that carries our mark, with this table, a saved value and then `after`.
void markedFile(const fs::path& file, const std::string& table, const std::string& after = "") {
    sqlite3* db = nullptr;
    // A failing ASSERT returns from this helper alone, not from the test; the caller has to ask
    // HasFatalFailure().
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    // The row goes in before `after`, so a trigger created there cannot refuse it. When `after` is
    // empty, a bare semicolon is left, which SQLite skips.
    const std::string sql = table + "; INSERT INTO kv VALUES ('Coin', 1, 156); " + after + "; PRAGMA application_id=" +
                            std::to_string(SqliteStore::kApplicationId) + "; PRAGMA user_version=1;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // Closed before the result is checked, so a failure does not leave the file open.
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// Bytes of a sound store changed in place.
void patchStore(const fs::path& file, const std::function<void(std::string& bytes)>& patch) {
    // The patch should keep the length: SQLite finds its pages by their offset, so inserted or
    // removed bytes would shift all that follows.
    makeStore(file, 10);
    std::string bytes = readFile(file);
    patch(bytes);
    writeFile(file, bytes);
}

// Byte 18 is the file format version a writer needs; SQLite opens the file read-only.
void headerAsksForANewerWriter(const fs::path& file) {
    // Byte 19, the version a reader needs, stays as it was, so the rows can still be read.
    patchStore(file, [](std::string& bytes) { bytes[18] = 3; });
}

void triggerRefuses(const fs::path& file, const std::string& event) {
    // RAISE(ABORT) makes the statement that fired the trigger fail. The table is declared soundly
    // here, so the trigger alone is what refuses the writes.
    markedFile(file, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
               "CREATE TRIGGER no BEFORE " + event + " ON kv BEGIN SELECT RAISE(ABORT, 'no'); END");
}
// A plain function with a single parameter, so it fits both the damage table and the function
// pointers of the copy test.
void triggerRefusesEveryInsert(const fs::path& file) { triggerRefuses(file, "INSERT"); }

// The first member names the test case. After each of these, open() must move the file away and
// start an empty store in its place.
const Damage kDamages[] = {
    {"Garbage", writeGarbage},
    // Each of these opens and reads, but would refuse every write at every start.
    {"HeaderAsksForANewerWriter", headerAsksForANewerWriter},
    {"OurTableEditedByHand",
     [](const fs::path& file) {
         patchStore(file, [](std::string& bytes) {
             // SQLite keeps the text of CREATE TABLE in the file as it was written, so the
             // declaration can be found by a plain search.
             const size_t at = bytes.find("type INTEGER");
             ASSERT_NE(at, std::string::npos);
             // Offset 4 is the blank after "type"; swapping one character for another keeps every
             // later byte in its place.
             bytes[at + 4] = ',';  // now a fourth column named INTEGER, NOT NULL
         });
     }},
    {"OurTableLostItsPrimaryKey",
     [](const fs::path& file) { markedFile(file, "CREATE TABLE kv (key TEXT, type INTEGER, value)"); }},
    {"ATriggerRefusesEveryInsert", triggerRefusesEveryInsert},
    {"ATriggerRefusesEveryUpdate", [](const fs::path& file) { triggerRefuses(file, "UPDATE"); }},
    {"OverwrittenHeader",
     [](const fs::path& file) {
         makeStore(file, 10);
         std::string bytes = readFile(file);
         // The first 100 bytes are the SQLite header, so the file is no longer recognised as a
         // database at all.
         for (size_t i = 0; i < 100; ++i) bytes[i] = static_cast<char>(0xA5);
         writeFile(file, bytes);
     }},
    {"DamagedTablePages",
     [](const fs::path& file) {
         makeStore(file, 200);
         std::string bytes = readFile(file);
         // More than 12288 bytes, so there are table pages behind the first one to damage.
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Starts at the second page: the header and the schema on the first stay sound, so the
         // damage shows when rows are read. Byte 4097 becomes 7, byte 4098 becomes 14, and so on,
         // cut to eight bits.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         writeFile(file, bytes);
     }},
    {"ForeignDatabaseWithOurTableName",
     [](const fs::path& file) {
         // A sound SQLite file, but its kv table has nothing in common with ours.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
         const int rc = sqlite3_exec(db, "CREATE TABLE kv (x INTEGER); INSERT INTO kv VALUES (1);", nullptr,
                                     nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_EQ(rc, SQLITE_OK);
     }},
    {"AnotherAppsDatabase",
     [](const fs::path& file) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
         // A sound database with no kv table; being readable is not enough to be taken as ours.
         const int rc = sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER);"
                                         "INSERT INTO scores VALUES ('ann', 3);", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_EQ(rc, SQLITE_OK);
     }},
    {"OurTableUnderAnotherAppsMark",
     [](const fs::path& file) {
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
         // The columns have our names, but the application id is not ours, and that mark must
         // count against the file.
         const int rc = sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, type INTEGER, value);"
                                         "PRAGMA application_id=1234;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_EQ(rc, SQLITE_OK);
     }},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Takes the directory and the log capture from SqliteStoreTest and adds the damage as the test's
// parameter.
class DamagedFileTest : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFileTest, IsSetAsideAndAFreshStoreWorks) {
    GetParam().apply(file());
    ASSERT_FALSE(HasFatalFailure());
    // Read before the store opens the file, as the reference for what must survive byte for byte.
    const std::string original = readFile(file());
    // As a file from before the privacy rule: it may hold the ranking's secret.
    fs::permissions(file(), kReadWrite);

    {
        // The scope ends before the directory is checked, because an open store may have its log
        // and index beside the file.
        auto kv = SqliteStore::open(file());
        EXPECT_TRUE(kv->persistent()) << logs_.all();
        EXPECT_GE(logs_.count(LogLevel::Warning), 1) << logs_.all();
        EXPECT_TRUE(kv->entries().empty());
        kv->setInt("fresh", 1);
        EXPECT_EQ(kv->getInt("fresh"), 1);
    }

    std::vector<fs::path> aside;
    for (const fs::path& p : filesContaining(dir_.path(), "store.db.corrupt-")) {
        // The log and index can be set aside as well, under names with the same middle part; the
        // test is after the database file alone.
        if (p.filename().string().find("-wal") == std::string::npos &&
            p.filename().string().find("-shm") == std::string::npos) {
            aside.push_back(p);
        }
    }
    ASSERT_EQ(aside.size(), 1u) << logs_.all();
    // Compared with == inside EXPECT_TRUE, so a failure does not print two whole binary files.
    EXPECT_TRUE(readFile(aside[0]) == original) << "the player's old file must be kept as it was";
    EXPECT_EQ(fs::status(aside[0]).permissions() & kShared, fs::perms::none) << "the copy set aside is the player's alone";
    // Nothing but the fresh store and the file set aside: no empty log or index beside either.
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        EXPECT_TRUE(entry.path() == file() || entry.path() == aside[0]) << entry.path();

    // Counted before the second open, which must find a good file and add nothing.
    const size_t asideCount = filesContaining(dir_.path(), ".corrupt-").size();
    auto reopened = SqliteStore::open(file());
    EXPECT_EQ(reopened->getInt("fresh"), 1);
    EXPECT_EQ(filesContaining(dir_.path(), ".corrupt-").size(), asideCount) << "a good file was set aside again";
}

// A stale log left beside the fresh file could be replayed into it. (SQLite rewrites a stale
// -shm index itself on open, so only the log's bytes are worth checking.)
TEST_F(SqliteStoreTest, StaleLogMovesAsideWithItsFile) {
    writeGarbage(file());
    // file() returns a new path, so a copy gets the suffix here and the store's own path stays as
    // it is.
    writeFile(fs::path(file()) += "-wal", "stale log");
    // Opens the log to everybody, so the check below proves that moving it aside takes those
    // rights away.
    fs::permissions(fs::path(file()) += "-wal", kShared, fs::perm_options::add);
    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent()) << logs_.all();
    kv->setInt("fresh", 1);
    int movedLogs = 0;
    for (const fs::path& p : filesContaining(dir_.path(), ".corrupt-")) {
        if (!p.string().ends_with("-wal")) continue;
        movedLogs += readFile(p) == "stale log" ? 1 : 0;
        EXPECT_EQ(fs::status(p).permissions() & kShared, fs::perms::none) << "a log holds the player's data too";
    }
    EXPECT_EQ(movedLogs, 1);
    // A new log belonging to the fresh store may exist here, or none, which reads as empty; just
    // the old bytes must be gone.
    EXPECT_NE(readFile(fs::path(file()) += "-wal"), "stale log");
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const auto& param) { return std::string(param.param.name); });

// A foreign WAL database whose log still holds its last writes: the log goes with it, so the
// file set aside still reads whole.
TEST_F(SqliteStoreTest, AForeignDatabaseGoesAsideWithItsLog) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the log into the database and deletes it. With
    // this switch the log stays, and the row is still in it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('kept');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Confirms the setup: without a filled log the rest of the test would prove nothing.
    ASSERT_GT(fs::file_size(fs::path(file()) += "-wal"), 0u);

    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent()) << logs_.all();
    EXPECT_TRUE(kv->entries().empty());
    fs::path aside;
    for (const fs::path& p : filesContaining(dir_.path(), ".corrupt-"))
        if (!p.string().ends_with("-wal") && !p.string().ends_with("-shm")) aside = p;
    ASSERT_FALSE(aside.empty()) << logs_.all();
    // SQLite looks for a log under the database's name plus "-wal", so it has to be renamed to
    // match, or the row in it would be lost.
    EXPECT_TRUE(fs::exists(fs::path(aside) += "-wal"));
    EXPECT_FALSE(fs::exists(fs::path(aside) += "-shm"));
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(aside.string().c_str(), &old), SQLITE_OK);
    std::string text;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(old, "SELECT t FROM notes", -1, &stmt, nullptr), SQLITE_OK);
    // Copied into a string at once, as SQLite's pointer is no longer valid after the statement is
    // finalized.
    if (sqlite3_step(stmt) == SQLITE_ROW) text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(old);
    EXPECT_EQ(text, "kept");
}

int pragmaInt(const fs::path& file, const char* pragma) {
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            value = sqlite3_column_int(stmt, 0);
        // Finalizing a null statement does nothing, so this also holds when the prepare failed.
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed in both
    // cases.
    sqlite3_close(db);
    return value;
}

TEST_F(SqliteStoreTest, OurFilesAreMarkedAndAnUnmarkedOldStoreIsAdopted) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("Coin", 5);
    }
    EXPECT_EQ(pragmaInt(file(), "PRAGMA application_id"), SqliteStore::kApplicationId);
    EXPECT_EQ(pragmaInt(file(), "PRAGMA user_version"), SqliteStore::kSchemaVersion);

    // A store from before the mark: our table alone, unmarked.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    // Zero is what SQLite gives both numbers in a file where nobody has set them, so this makes a
    // store without any mark.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA application_id=0; PRAGMA user_version=0;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto kv = SqliteStore::open(file());
    EXPECT_TRUE(kv->persistent());
    EXPECT_EQ(kv->getInt("Coin"), 5);
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
    // Opening the unmarked file writes the mark again, so the next open finds one of our own.
    EXPECT_EQ(pragmaInt(file(), "PRAGMA application_id"), SqliteStore::kApplicationId);
    EXPECT_EQ(logs_.count(LogLevel::Warning) + logs_.count(LogLevel::Error), 0) << logs_.all();
}

TEST_F(SqliteStoreTest, AFileFromANewerVersionIsReadButNeverWritten) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("Coin", 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    // Far above the version this code writes, while the table itself stays as we made it.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string before = readFile(file());

    auto kv = SqliteStore::open(file());
    EXPECT_FALSE(kv->persistent());
    EXPECT_GE(logs_.count(LogLevel::Error), 1);
    EXPECT_EQ(kv->getInt("Coin"), 5);
    // This write goes to memory alone, as persistent() was false.
    kv->setInt("Coin", 6);
    // Closes the store first, so anything it might write while closing is part of the comparison.
    kv.reset();
    EXPECT_TRUE(readFile(file()) == before);
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
}

// A full disk at start-up: the saved values are still there to read, so a returning player
// is not greeted as new. Later, with room again, saving works.
TEST_F(SqliteStoreTest, AFullDiskAtStartKeepsTheSavedValues) {
    {
        auto kv = SqliteStore::open(file());
        kv->setString("NickName", "ann");
        kv->setInt("Coin", 1250);
    }
    {
        // Covers the open itself as well as the reads, and ends with these braces, before the file
        // is opened again below.
        testing_support::SimulatedFullDisk full;
        auto kv = SqliteStore::open(file());
        EXPECT_FALSE(kv->persistent());
        EXPECT_GE(logs_.count(LogLevel::Error), 1);
        EXPECT_EQ(kv->getString("NickName"), "ann") << logs_.all();
        EXPECT_EQ(kv->getInt("Coin"), 1250);
        kv->setInt("Coin", 1300);
        EXPECT_EQ(kv->getInt("Coin"), 1300) << "the copy in memory takes the run's writes";
    }
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty()) << logs_.all();
    auto kv = SqliteStore::open(file());
    EXPECT_TRUE(kv->persistent());
    // 1250 and not 1300: the write made during the full-disk run lived in that run's memory copy
    // and was never saved.
    EXPECT_EQ(kv->getInt("Coin"), 1250);
}

// The disk fills while a group is open: none of it is kept, and the store goes on.
TEST_F(SqliteStoreTest, AGroupThatCannotBeSavedKeepsNothing) {
    auto kv = SqliteStore::open(file());
    ASSERT_TRUE(kv->persistent());
    kv->setInt("Gem", 5);
    // Starts as true, so the false expected below can come only from commit().
    bool kept = true;
    {
        engine::StoreTransaction group(*kv);
        kv->setInt("Gem", 4);
        // The first write of the group still had room. It must be undone as well when a later one
        // fails, so Gem is 5 again.
        testing_support::SimulatedFullDisk full;
        kv->setString("big", std::string(1 << 20, 'x'));
        kv->setInt("Coin", 1);
        kept = group.commit();
    }
    EXPECT_FALSE(kept);
    EXPECT_EQ(kv->getInt("Gem"), 5);
    EXPECT_FALSE(kv->hasKey("big"));
    EXPECT_FALSE(kv->hasKey("Coin"));
    EXPECT_GE(logs_.count(LogLevel::Error), 1);
    // The simulated full disk ended with the scope above, so this tests that the same store can
    // save again without being reopened.
    kv->setInt("after", 1);
    auto reopened = SqliteStore::open(file());
    EXPECT_EQ(reopened->getInt("Gem"), 5);
    EXPECT_EQ(reopened->getInt("after"), 1);
    EXPECT_FALSE(reopened->hasKey("Coin"));
}

// The write probe at open waits out the busy time, then takes the file as it is: another
// writer is no fault of the file's.
TEST_F(SqliteStoreTest, AFileBusyWithAnotherWriterIsKept) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("Coin", 156);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once and holds it, so the store opened next cannot
    // write until the rollback below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO kv VALUES ('Gem', 1, 3);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto kv = SqliteStore::open(file());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(kv->persistent()) << logs_.all();
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty()) << logs_.all();
    EXPECT_EQ(kv->getInt("Coin"), 156);
    // Once the other writer is gone, the store must save to the file and not to a copy in memory;
    // a fresh connection confirms it.
    kv->setInt("Coin", 200);
    EXPECT_EQ(SqliteStore::open(file())->getInt("Coin"), 200);
}

// A group cut off by a kill before its end leaves nothing of itself behind.
TEST_F(SqliteStoreTest, AGroupCutOffByAKillLeavesNothing) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("Gem", 5);
    }
    const char token = killedRightAfter([this] {
        // The child opens its own connection, and the parent has closed its own above, because an
        // SQLite connection must not be carried across a fork.
        auto kv = SqliteStore::open(file());
        kv->beginGroup();
        kv->setInt("Gem", 4);
        kv->setInt("ball 3", 1);
        return 'k';
    });
    ASSERT_EQ(token, 'k');
    auto kv = SqliteStore::open(file());
    EXPECT_TRUE(kv->persistent());
    EXPECT_EQ(kv->getInt("Gem"), 5);
    // The group was never committed, so its new key must be missing, just as Gem keeps its old
    // value.
    EXPECT_FALSE(kv->hasKey("ball 3"));
}

// A read-only run leaves the log and index SQLite made write-protected like the file; once
// the file is writable again, saves must work. Write protection means nothing to root, so as
// root the run happens in a child that has given up its rights.
TEST_F(SqliteStoreTest, SavesWorkAgainOnceAWriteProtectedFileIsWritable) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            // The files and the directory change owner while the child is still root. The group id
            // is given up before the user id, since afterwards the child would no longer be
            // allowed to change it.
            for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
                if (::chown(entry.path().c_str(), kNobody, kNobody) != 0) ::_exit(20);
            if (::chown(dir_.path().c_str(), kNobody, kNobody) != 0 || ::setgid(kNobody) != 0 ||
                ::setuid(kNobody) != 0)
                ::_exit(21);
        }
        // One bit for each failed step, so 12 means that 4 and 8 both failed. The sum stays at 15
        // or below and cannot be mistaken for 20 or 21.
        int failures = 0;
        {
            auto kv = SqliteStore::open(file());
            kv->setInt("level", 12);
            if (!kv->persistent()) failures |= 1;
        }
        // Changed while no store has the file open, so the next open meets the protection from the
        // beginning.
        fs::permissions(file(), kReadOnly);
        {
            auto kv = SqliteStore::open(file());
            // Falling back is expected here, so being persistent counts as a failure just as much
            // as losing the value.
            if (kv->persistent() || kv->getInt("level") != 12) failures |= 2;
            // The same file opened again while read-only, as the game does at every start.
            auto again = SqliteStore::open(file());
            if (again->getInt("level") != 12) failures |= 2;
        }
        fs::permissions(file(), kReadWrite);
        {
            auto kv = SqliteStore::open(file());
            if (!kv->persistent()) failures |= 4;
            kv->setInt("level", 13);
        }
        // This store is still open when the child leaves by _exit, which runs no destructors; so
        // the child does not delete the directory the parent still owns.
        auto kv = SqliteStore::open(file());
        if (kv->getInt("level") != 13) failures |= 8;
        ::_exit(failures);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells a child that crashed from one that reported failed steps: an exit code means something
    // only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no store, 2: read-only run lost values, 4: still read-only, "
                                         "8: the save after the fix was lost, 20/21: could not give up root";
}

TEST_F(SqliteStoreTest, ACopyNeverWritesTheFile) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("Coin", 5);
    }
    const std::string before = readFile(file());
    {
        auto copy = SqliteStore::openCopy(file());
        EXPECT_FALSE(copy->persistent());
        EXPECT_EQ(copy->getInt("Coin"), 5);
        copy->setInt("Coin", 1250);
        copy->setString("NickName", "Kitebird");
        // The copy answers with the run's own writes, although the file keeps 5.
        EXPECT_EQ(copy->getInt("Coin"), 1250);
    }
    EXPECT_TRUE(readFile(file()) == before);
    // A missing file gives an empty copy, and unlike open(), openCopy() must not create the
    // directories on the way.
    auto missing = SqliteStore::openCopy(dir_.path() / "none" / "player.db");
    EXPECT_TRUE(missing->entries().empty());
    EXPECT_FALSE(fs::exists(dir_.path() / "none"));
}

// A hand edit or a damaged page can leave text in the file that is not UTF-8; it reads as the
// default from the store and from a copy of it, and the rest reads as saved.
TEST_F(SqliteStoreTest, TextInTheFileThatIsNotUtf8ReadsAsTheDefault) {
    {
        auto kv = SqliteStore::open(file());
        kv->setString("NickName", "Ann");
        kv->setInt("Coin", 156);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().string().c_str(), &db), SQLITE_OK);
    // The cast turns raw bytes into a text value without checking them, so the bad text enters the
    // file without passing through the store.
    const int rc = sqlite3_exec(db,
                                "UPDATE kv SET value = CAST(X'FF416E6E' AS TEXT) WHERE key = 'NickName';"
                                "INSERT INTO kv VALUES (CAST(X'C0AF' AS TEXT), 1, 5);",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    // One store on the file and one copy in memory; both have to treat the bad rows alike.
    std::unique_ptr<SqliteStore> stores[] = {SqliteStore::open(file()), SqliteStore::openCopy(file())};
    for (const auto& kv : stores) {
        SCOPED_TRACE(kv->persistent() ? "the store" : "a copy");
        EXPECT_EQ(kv->getString("NickName", "default"), "default");
        EXPECT_EQ(kv->getInt("Coin"), 156);
        const std::vector<StoreEntry> all = kv->entries();
        // Both bad rows are left out: one for its value, the other for its key.
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].key, "Coin");
    }
}

// Pictures, and a write-protected or full disk, run from a copy in memory. It takes the run's
// writes whatever the file holds: it is made of the rows, not of the file's header and schema.
TEST_F(SqliteStoreTest, ACopyInMemoryTakesWritesWhateverTheFileSays) {
    // Either file can be read but would refuse an insert made in it directly, so writes work only
    // if the copy does not take over that part.
    const std::pair<const char*, void (*)(const fs::path&)> files[] = {
        {"header asks for a newer writer", headerAsksForANewerWriter},
        {"a trigger refuses every write", triggerRefusesEveryInsert},
    };
    for (const auto& [name, make] : files) {
        SCOPED_TRACE(name);
        const fs::path path = dir_.path() / (std::string(name) + ".db");
        make(path);
        ASSERT_FALSE(HasFatalFailure());
        const std::string before = readFile(path);
        auto copy = SqliteStore::openCopy(path);
        EXPECT_FALSE(copy->entries().empty()) << "the saved values came along" << logs_.all();
        copy->setInt("Coin", 200);
        copy->setString("NickName", "Bo");
        EXPECT_EQ(copy->getInt("Coin"), 200) << logs_.all();
        EXPECT_EQ(copy->getString("NickName"), "Bo");
        // The copy is closed before the bytes are compared, so a write at closing time would be
        // noticed too.
        copy.reset();
        EXPECT_TRUE(readFile(path) == before);
    }
}

// An empty file is a valid empty database to SQLite, e.g. after a crash during first run.
TEST_F(SqliteStoreTest, EmptyFileIsUsedNotSetAside) {
    writeFile(file(), "");
    auto kv = SqliteStore::open(file());
    EXPECT_TRUE(kv->persistent()) << logs_.all();
    // A zero-length file is like a first run and must not raise a warning.
    EXPECT_EQ(logs_.count(LogLevel::Warning), 0) << logs_.all();
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
}

// Places the store cannot live: the game must still run, from memory, and say why.
struct BadPlace {
    const char* name;
    // Sets up the obstacle inside dir and returns the path the store is asked to open.
    std::function<fs::path(const fs::path& dir)> prepare;
    // Tells whether the obstacle is still there, just as prepare left it.
    std::function<bool(const fs::path& dir)> untouched;
};

const BadPlace kBadPlaces[] = {
    {"DirectoryUnderARegularFile",
     [](const fs::path& dir) {
         // A regular file where a directory is needed, so the directories below it cannot be
         // created.
         writeFile(dir / "blocker", "a file, not a directory");
         return dir / "blocker" / "volley" / "store.db";
     },
     [](const fs::path& dir) { return readFile(dir / "blocker") == "a file, not a directory"; }},
    {"FileNameIsADirectory",
     [](const fs::path& dir) {
         fs::create_directories(dir / "store.db");
         return dir / "store.db";
     },
     [](const fs::path& dir) { return fs::is_directory(dir / "store.db"); }},
};

void PrintTo(const BadPlace& b, std::ostream* os) { *os << b.name; }

class BadPlaceTest : public SqliteStoreTest, public ::testing::WithParamInterface<BadPlace> {};

TEST_P(BadPlaceTest, LogsAnErrorAndWorksInMemory) {
    const fs::path place = GetParam().prepare(dir_.path());
    auto kv = SqliteStore::open(place);
    EXPECT_FALSE(kv->persistent());
    EXPECT_GE(logs_.count(LogLevel::Error), 1) << logs_.all();
    // The fallback in memory is held to the same samples as the real backends, not just to staying
    // alive.
    for (const auto& s : samples()) store(*kv, s);
    for (const auto& s : samples()) expectHolds(*kv, s);
    EXPECT_EQ(kv->entries().size(), samples().size());
    // Nothing that was there may be renamed or replaced because of it.
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
    EXPECT_TRUE(GetParam().untouched(dir_.path()));
}

INSTANTIATE_TEST_SUITE_P(Places, BadPlaceTest, ::testing::ValuesIn(kBadPlaces),
                         [](const auto& param) { return std::string(param.param.name); });

// Write protection means nothing to root, so these skip there; run them as a normal user.
struct Protection {
    const char* name;
    // The modes given to the database file and to its directory once a value has been saved.
    fs::perms file;
    fs::perms dir;
};

void PrintTo(const Protection& p, std::ostream* os) { *os << p.name; }


// The directory matters by itself: SQLite needs to create its log or journal beside the file, so a
// writable file in a protected directory is still not enough.
const Protection kProtections[] = {
    {"FileWriteProtected", kReadOnly, fs::perms::owner_all},
    {"DirectoryWriteProtected", kReadWrite, kListOnly},
    {"Both", kReadOnly, kListOnly},
};

class ReadOnlyTest : public SqliteStoreTest, public ::testing::WithParamInterface<Protection> {};

TEST_P(ReadOnlyTest, KeepsTheSavedValuesForTheSessionAndLeavesTheFileAlone) {
    {
        auto kv = SqliteStore::open(file());
        kv->setInt("level", 12);
    }
    fs::permissions(file(), GetParam().file);
    fs::permissions(dir_.path(), GetParam().dir);
    // In each case at least one of the two is protected, so if both can be written, the modes do
    // not bind this user and the test would prove nothing.
    if (::access(file().c_str(), W_OK) == 0 && ::access(dir_.path().c_str(), W_OK) == 0) {
        GTEST_SKIP() << "write protection has no effect for this user";
    }
    const std::string before = readFile(file());

    auto kv = SqliteStore::open(file());
    EXPECT_FALSE(kv->persistent());
    EXPECT_GE(logs_.count(LogLevel::Error), 1) << logs_.all();
    EXPECT_EQ(kv->getInt("level"), 12) << logs_.all();
    kv->setInt("level", 13);
    // The session goes on with its own value in memory while the bytes on disk stay the same.
    EXPECT_EQ(kv->getInt("level"), 13);
    EXPECT_TRUE(readFile(file()) == before);
    EXPECT_TRUE(filesContaining(dir_.path(), ".corrupt-").empty());
}

INSTANTIATE_TEST_SUITE_P(Protections, ReadOnlyTest, ::testing::ValuesIn(kProtections),
                         [](const auto& param) { return std::string(param.param.name); });

// A full disk is simulated with a file size limit, in a child so the limit stays there.
TEST_F(SqliteStoreTest, FailedWriteLogsOnceAndKeepsEverythingElse) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int failures = 0;
        ::signal(SIGXFSZ, SIG_IGN);
        // Opened, and one value saved, before the limit is set, so just the later writes run into
        // it.
        auto kv = SqliteStore::open(file());
        kv->setString("kept", "yes");
        const int errorsBefore = logs_.count(LogLevel::Error);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // 256 KiB, against values of 4 MiB. With SIGXFSZ ignored, a write past the limit returns
        // an error instead of ending the process.
        limit.rlim_cur = 256 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string huge(4 * 1024 * 1024, 'x');
        kv->setString("huge", huge);
        kv->setString("huge2", huge);
        // Two writes fail but one error is expected, so a full disk does not fill the log as well.
        if (logs_.count(LogLevel::Error) != errorsBefore + 1) failures |= 1;
        if (kv->hasKey("huge") || kv->hasKey("huge2")) failures |= 2;
        if (kv->getString("kept") != "yes") failures |= 4;
        // A small value after the failures: the store must still take it, and the parent checks
        // below that it reached the file.
        kv->setInt("after", 1);
        if (kv->getInt("after") != 1) failures |= 8;
        ::_exit(failures);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the store crashed on a failed write";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not logged once, 2: half-saved, 4: lost a value, 8: unusable after";

    // The parent never had the limit, so this reads the file under normal conditions.
    auto kv = SqliteStore::open(file());
    EXPECT_TRUE(kv->persistent());
    EXPECT_EQ(kv->getString("kept"), "yes");
    EXPECT_FALSE(kv->hasKey("huge"));
    EXPECT_EQ(kv->getInt("after"), 1);
}

// ---- Data directory ----------------------------------------------------------------------

class DefaultDataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copied into a string, since a later setenv may invalidate the pointer. An unset
            // variable is kept as nullopt, apart from one that is set but empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Puts back what SetUp saved, removing variables that were not set before, so later tests
        // in the process see the old environment.
        for (const auto& [name, value] : saved_) set(name.c_str(), value);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DefaultDataDirTest, FollowsXdgThenHomeThenWorkingDirectory) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME is passed over just like an unset one, and an empty HOME
    // counts as none. So "relative/data" with HOME=/home/p gives /home/p/.local/share/volley.
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/volley"},
        {"", "/home/p", "/home/p/.local/share/volley"},
        {std::nullopt, "/home/p", "/home/p/.local/share/volley"},
        {"relative/data", "/home/p", "/home/p/.local/share/volley"},
        {"/x/data", std::nullopt, "/x/data/volley"},
        {std::nullopt, "", "./volley-data"},
        {std::nullopt, std::nullopt, "./volley-data"},
    };
    // Both variables are set anew for each case, so the result has to follow the environment at
    // the time of the call, not one remembered from an earlier call.
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(engine::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)") << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace

#pragma once
// Store backed by one SQLite file. Every set is committed before it returns, so a crash loses
// nothing. A key is read from the file once and then answered from memory (values are read
// every frame and on every hit); a write updates that copy only once it is committed, and a
// group that rolls back or fails forgets what it wrote, so the copy never holds what the file
// does not. Another process's writes are therefore not seen during a run.
// Use one store object from one thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public KeyValueStore {
public:
    // Never null and never throws. Missing directories are created; a corrupt or foreign file, or
    // one that refuses writes it should take, is renamed, with its log, to
    // "<name>.corrupt-<YYYYmmdd-HHMMSS>" (the player's alone) and replaced by a fresh one.
    // When the file cannot be written (write-protected, a full disk, made by a newer version)
    // the store logs an error and keeps the saved values in memory for this run (persistent()
    // is then false), so the game still plays and a returning player is still known.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& file);
    // The file's values in memory, for runs that must never write the player's data (pictures).
    // A missing or unreadable file gives an empty store. Never persistent.
    static std::unique_ptr<SqliteStore> openCopy(const std::filesystem::path& file);

    // Our files carry this mark and a schema version, so a later version can migrate them and
    // anybody else's database is never adopted.
    static constexpr int kApplicationId = 0x566F4C79;  // "VoLy"
    static constexpr int kSchemaVersion = 1;

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool persistent() const { return persistent_; }
    const std::filesystem::path& file() const { return file_; }

    int getInt(std::string_view key, int defaultValue = 0) const override;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view defaultValue = "") const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;

    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    std::vector<StoreEntry> entries() const override;
    bool savesFailing() const override { return !copyOnly_ && (!persistent_ || writeFailing_); }

protected:
    bool startGroup() override;
    bool finishGroup() override;
    void abandonGroup() override;

private:
    enum class Attempt;

    explicit SqliteStore(std::filesystem::path file);

    void start();
    void keepForSession(const std::string& why);
    // The saved file (whatever of it can be read) into a store in memory.
    void copyIntoMemory();
    Attempt openFile(std::string& reason);
    int markAsOurs();
    int probeWrite(std::string& refusal);
    bool setAside(const std::string& reason);
    void openMemory(sqlite3* copyFrom);
    bool startMemory(sqlite3* copyFrom);
    bool copyRows(sqlite3* from);
    int prepareStatements();
    void closeDatabase();

    // A key as the file holds it: its type code (0 when absent) and value.
    struct Value {
        int code = 0;
        int intValue = 0;
        float floatValue = 0;
        std::string stringValue;
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // From memory, or read from the file and kept; a failed read is answered (absent) but
    // not kept.
    const Value& read(std::string_view key) const;
    // Steps the lookup statement onto the key's row; returns its type code, 0 when absent.
    int lookUp(std::string_view key) const;
    // After a write reached the file (or did not): keep the value, or forget the key so the
    // next read asks the file.
    void remember(std::string_view key, Value value);
    void forget(std::string_view key);
    // A group's writes are forgotten when it does not keep them.
    void forgetGroup();
    // False when the write must be dropped: it belongs to a group that already failed.
    bool writable() const;
    // True when the write reached the file.
    bool finishWrite(sqlite3_stmt* stmt, int rc, std::string_view what, std::string_view key);
    void noteReadError(int rc) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    bool persistent_ = false;
    bool copyOnly_ = false;  // made by openCopy: in memory on purpose
    // Stores are touched every frame; a failing disk is reported once, not sixty times a second.
    bool writeFailing_ = false;
    mutable bool readFailing_ = false;
    mutable std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> cache_;
    mutable Value unread_;                  // the answer to a read that failed
    std::vector<std::string> groupKeys_;    // written in the open group
    bool groupCleared_ = false;             // the open group deleted every key
};

}  // namespace engine

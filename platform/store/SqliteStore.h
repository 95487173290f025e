#pragma once
// Store backed by one SQLite file. Every set is committed before it returns and every get
// reads the file, so several processes (game, tools) can share it and a crash loses nothing.
// Use one store object from one thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/KeyValueStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteStore final : public KeyValueStore {
public:
    // Never null and never throws. Missing directories are created; a corrupt or foreign file is
    // renamed, with its log, to "<name>.corrupt-<YYYYmmdd-HHMMSS>" and replaced by a fresh one.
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
    Attempt openFile(std::string& reason);
    int markAsOurs();
    bool setAside(const std::string& reason);
    void openMemory(sqlite3* copyFrom);
    bool startMemory(sqlite3* copyFrom);
    int prepareStatements();
    void closeDatabase();

    // Steps the lookup statement onto the key's row; returns its type code, 0 when absent.
    int lookUp(std::string_view key) const;
    // False when the write must be dropped: it belongs to a group that already failed.
    bool writable() const;
    void finishWrite(sqlite3_stmt* stmt, int rc, std::string_view what, std::string_view key);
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
};

}  // namespace engine

#pragma once
// Small typed key-value store for player settings and progress.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StoreType { Int, Float, String };

struct StoreEntry {
    std::string key;
    StoreType type = StoreType::Int;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// A key holds one value of one type. Reading it as another type gives the default, so a
// setting that changed type between game versions falls back instead of being misread.
//
// Writes that belong together (a result and its rewards, a purchase and its price) go in a
// group: from beginGroup() to commitGroup() reads see the group's writes at once, and the
// store keeps all of them or none. Groups nest; an inner group joins the outermost one,
// which alone commits. Use StoreTransaction rather than these calls.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual int getInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float getFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view defaultValue = "") const = 0;

    // Replaces whatever the key held, whatever its type.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual void deleteAll() = 0;

    // Sorted by key, byte by byte.
    virtual std::vector<StoreEntry> entries() const = 0;

    // True while writes do not reach lasting storage although they should (a write-protected
    // or full disk), so the player can be told. A store meant to live in memory says false.
    virtual bool savesFailing() const { return false; }

    void beginGroup();
    // True when the whole group is kept; false when it was rolled back (a write or the
    // commit failed, or an inner group rolled back). An inner group answers for itself so
    // far; the outermost one gives the verdict.
    bool commitGroup();
    // Drops every write of the group; inside a nested group, the whole outer group.
    void rollbackGroup();
    bool inGroup() const { return groupDepth_ > 0; }

protected:
    // The outermost group's edges; the backend makes them atomic.
    virtual bool startGroup() = 0;
    virtual bool finishGroup() = 0;
    virtual void abandonGroup() = 0;
    // A backend calls this when a write inside a group did not reach the store, so the
    // group cannot be kept whole; such a group drops its later writes.
    void groupWriteFailed() { groupFailed_ = true; }
    bool groupFailed() const { return groupFailed_; }

private:
    int groupDepth_ = 0;
    bool groupFailed_ = false;
};

}  // namespace engine

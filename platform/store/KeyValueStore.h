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
};

}  // namespace engine

#pragma once
// Store that lives only as long as the object: tests, and runs that must not touch disk.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/KeyValueStore.h"

namespace engine {

class MemoryStore final : public KeyValueStore {
public:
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

protected:
    bool startGroup() override;
    bool finishGroup() override;
    void abandonGroup() override;

private:
    using Value = std::variant<int, float, std::string>;
    // std::less<> so lookups by string_view need no temporary string.
    using Values = std::map<std::string, Value, std::less<>>;
    Values values_;
    Values beforeGroup_;  // what a rolled-back group goes back to

    void put(std::string_view key, Value value);
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/store/MemoryStore.h"

namespace testing_support {

// A store whose groups can be made to fail at commit, as a full disk does.
class FailingStore final : public engine::KeyValueStore {
public:
    bool failCommits = false;

    int getInt(std::string_view k, int d) const override { return inner_.getInt(k, d); }
    float getFloat(std::string_view k, float d) const override { return inner_.getFloat(k, d); }
    std::string getString(std::string_view k, std::string_view d) const override { return inner_.getString(k, d); }
    void setInt(std::string_view k, int v) override { inner_.setInt(k, v); }
    void setFloat(std::string_view k, float v) override { inner_.setFloat(k, v); }
    void setString(std::string_view k, std::string_view v) override { inner_.setString(k, v); }
    bool hasKey(std::string_view k) const override { return inner_.hasKey(k); }
    void deleteKey(std::string_view k) override { inner_.deleteKey(k); }
    void deleteAll() override { inner_.deleteAll(); }
    std::vector<engine::StoreEntry> entries() const override { return inner_.entries(); }

protected:
    bool startGroup() override {
        inner_.beginGroup();
        return true;
    }
    bool finishGroup() override {
        if (!failCommits) return inner_.commitGroup();
        inner_.rollbackGroup();
        return false;
    }
    void abandonGroup() override { inner_.rollbackGroup(); }

private:
    engine::MemoryStore inner_;
};


// Puts a failing store in the engine; the engine owns it, the test keeps a reference.
inline FailingStore& useFailingStore(engine::Engine& e) {
    auto owned = std::make_unique<FailingStore>();
    FailingStore& store = *owned;
    e.setStore(std::move(owned));
    return store;
}

}  // namespace testing_support

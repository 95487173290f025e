#pragma once
// A headless engine for tests: seeded random source, in-memory store, captured log,
// and helpers to step game time frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/base/Log.h"

namespace testing_support {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(const std::string& fragment) const;
    int count(engine::LogLevel level) const;
    void clear() { lines_.clear(); }

private:
    int sink_;
    std::vector<LogLine> lines_;
};

class TestWorld : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld() override;
    // The engine goes here, while the derived fixture's members still exist: its
    // components may write to them while they are destroyed.
    void TearDown() override;

    engine::Engine& engine() { return *engine_; }
    // Runs whole frames of 1/60 s until `seconds` of real time have passed.
    void step(float seconds);
    void frames(int n);
    engine::SceneObject* object(const std::string& name) { return engine_->createObject(name); }

    LogCapture log;

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support

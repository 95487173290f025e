// Scene loading: held-back activation, persistence across loads, unknown names.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Exercises switching between scenes that are registered by name with a builder callback. The
// fixture registers two scenes and loads "A" at once, so each test begins with "A" active and its
// object present. Asynchronous loads advance as frames pass, and their operation object both
// reports progress and controls the switch. The component counts its own destruction through a
// pointer into the fixture, which shows that the old scene was really torn down.
struct Counter : Component {
    int* destroyed = nullptr;
    void onDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class Scenes : public TestWorld {
protected:
    int destroyed = 0;
    void SetUp() override {
        engine().scenes().registerScene("A", [this](Scene&) {
            engine().createObject("InA")->addComponent<Counter>()->destroyed = &destroyed;
        });
        engine().scenes().registerScene("B", [this](Scene&) { engine().createObject("InB"); });
        engine().scenes().loadScene("A");
    }
};

}  // namespace

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    auto op = engine().scenes().loadSceneAsync("B");
    ASSERT_NE(op, nullptr);
    // Set before any frame runs, so the load cannot switch scenes on its own; the old scene must
    // stay whole meanwhile.
    op->allowSceneActivation = false;
    frames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine().scenes().activeSceneName(), "A");
    EXPECT_NE(engine().findObject("InA"), nullptr);

    bool completed = false;
    op->completed = [&] { completed = true; };
    op->allowSceneActivation = true;
    // The load was already waiting at 0.9, so one frame is enough to switch scenes and call the
    // handler.
    frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine().scenes().activeSceneName(), "B");
    EXPECT_EQ(engine().findObject("InA"), nullptr);
    EXPECT_EQ(destroyed, 1) << "the old scene's components are destroyed";
    EXPECT_NE(engine().findObject("InB"), nullptr);
}

TEST_F(Scenes, PersistentObjectsSurviveLoads) {
    auto* keep = engine().createObject("Keep");
    engine().createObject("KeepChild", keep);
    // Marking the root is enough: its child survives with it.
    engine().dontDestroyOnLoad(keep);
    engine().scenes().loadSceneAsync("B");
    frames(5);
    EXPECT_EQ(engine().scenes().activeSceneName(), "B");
    EXPECT_EQ(engine().findObject("Keep"), keep);
    EXPECT_NE(keep->find("KeepChild"), nullptr);
}

TEST_F(Scenes, UnknownSceneLogsAnErrorAndKeepsTheCurrentOne) {
    EXPECT_EQ(engine().scenes().loadSceneAsync("Nowhere"), nullptr);
    EXPECT_FALSE(engine().scenes().loadScene("Nowhere"));
    frames(5);
    EXPECT_EQ(engine().scenes().activeSceneName(), "A");
    // One error for each of the two refused calls.
    EXPECT_EQ(log.count(LogLevel::Error), 2);
    EXPECT_TRUE(log.contains("Nowhere"));
}

TEST_F(Scenes, ComponentsOfANewSceneAwakeAfterTheWholeSceneIsBuilt) {
    struct LooksForLater : Component {
        bool found = false;
        void awake() override { found = object().engine().findObject("Later") != nullptr; }
    };
    LooksForLater* early = nullptr;
    engine().scenes().registerScene("C", [&](Scene&) {
        early = engine().createObject("Early")->addComponent<LooksForLater>();
        engine().createObject("Later");
    });
    // early is assigned while the builder runs, but its awake must wait until the builder has
    // returned, since "Later" is created after it.
    engine().scenes().loadScene("C");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->found);
}

// The singleton base: lookup, creation, duplicates, after destruction, per engine.
#include <gtest/gtest.h>

#include <memory>

#include "app/Singleton.h"
#include "support/TestWorld.h"

namespace {

// Passing itself as the template argument gives this type an Instance() of its own that returns
// Probe* without a cast.
struct Probe : volley::Singleton<Probe> {
    static constexpr const char* kTypeName = "Probe";
};

// Both scenes are registered without a build function, so they load empty and the objects a test
// finds are the ones it made. Start is loaded before the test body runs.
class SingletonTest : public testing_support::TestWorld {
protected:
    SingletonTest() {
        engine().scenes().registerScene("Next", nullptr);
        engine().scenes().registerScene("Start", nullptr);
        engine().scenes().loadScene("Start");
    }
};

TEST_F(SingletonTest, WithNoneItCreatesANamedObjectThatSurvivesLoads) {
    Probe* p = Probe::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->object().name(), "(Singleton) Probe");
    EXPECT_EQ(Probe::Instance(), p);
    // The pointer taken before the load is used again after it, so the object has to outlive the
    // scene it was created in. A lookup that created a second object would fail the pointer
    // comparison below.
    engine().scenes().loadScene("Next");
    frames(1);
    EXPECT_FALSE(p->isDestroyed());
    EXPECT_EQ(Probe::Instance(), p);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(SingletonTest, FindsTheOneActiveObjectInTheScene) {
    engine::SceneObject* inactive = object("Off");
    inactive->addComponent<Probe>();
    // The inactive object is made first, so a lookup that took whatever came first would return
    // the wrong one. It must not count as a duplicate either, hence no error.
    inactive->setActive(false);
    Probe* placed = object("Placed")->addComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), placed);
    EXPECT_EQ(engine().findObject("(Singleton) Probe"), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(SingletonTest, TwoInTheSceneLogTheErrorAndReturnOne) {
    Probe* a = object("A")->addComponent<Probe>();
    Probe* b = object("B")->addComponent<Probe>();
    Probe* got = Probe::Instance();
    // Which of the two wins is left open; the test fixes only that it is one of them and that it
    // stays the same afterwards.
    EXPECT_TRUE(got == a || got == b);
    EXPECT_TRUE(log.contains("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                             "Reopenning the scene might fix it."));
    // The one found is kept: the next lookup is quiet.
    log.clear();
    EXPECT_EQ(Probe::Instance(), got);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

TEST_F(SingletonTest, AfterAnInstanceIsDestroyedItAnswersNullWithTheWarning) {
    Probe* p = Probe::Instance();
    engine().destroy(&p->object());
    // The frame gives the destruction time to complete before the flag is read.
    frames(1);
    EXPECT_TRUE(Probe::applicationIsQuitting());
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_TRUE(log.contains(
        "[Singleton] Instance 'Probe' already destroyed on application quit. Won't create again - returning null."));
    // Null has to come without a side effect: a lookup this late must leave no new object behind.
    EXPECT_EQ(engine().findObject("(Singleton) Probe"), nullptr);
}

// Tests build an engine each; the last one's destroyed singleton must not leak in.
TEST(SingletonPerEngine, ANewEngineStartsClean) {
    {
        engine::Engine first(1);
        first.scenes().registerScene("S", nullptr);
        first.scenes().loadScene("S");
        ASSERT_NE(Probe::Instance(), nullptr);
    }  // destroying the engine destroys the singleton
    // The first round follows the engine of the block above, the second follows the engine of the
    // first round, which is gone by the time the next one is built.
    for (int i = 0; i < 2; ++i) {
        auto next = std::make_unique<engine::Engine>(2);
        next->scenes().registerScene("S", nullptr);
        next->scenes().loadScene("S");
        Probe* p = Probe::Instance();
        ASSERT_NE(p, nullptr);
        // A pointer left over from an earlier engine could still be non-null, so the owner is
        // compared too.
        EXPECT_EQ(&p->object().engine(), next.get());
        EXPECT_FALSE(Probe::applicationIsQuitting());
    }
}

}  // namespace

// Object pools: reuse order, naming, limits, timed despawns and the registry.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "pool/Pool.h"
#include "pool/PoolManager.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;
using volley::Pool;
using volley::PoolManager;

namespace {

// Writes down every message its object receives, together with whether the object was active at
// that moment, so a test can check both the order and the state. The journal pointer has no null
// check: it must be set before the first message arrives.
struct SpawnProbe : Component {
    std::vector<std::string>* journal = nullptr;
    void onMessage(std::string_view m) override {
        journal->push_back(std::string(m) + (object().activeSelf() ? " active" : " inactive"));
    }
};

class Pools : public TestWorld {
protected:
    std::vector<std::string> journal;
    // Runs on a copy's root object and points the copy's new probe at the fixture's one journal,
    // so messages from different copies land there in the order they came.
    Prefab block{"Block", [this](SceneObject& root) { root.addComponent<SpawnProbe>()->journal = &journal; }};
    Prefab rocket{"Rocket", nullptr};

    void SetUp() override { object("PoolManager")->addComponent<PoolManager>(); }
    // Pools are looked up by the prefab's address, not its name, so a test must pass the same
    // Prefab object throughout. The result is null when no pool is registered.
    Pool* pool(const Prefab& p) { return PoolManager::find(&p); }
};

}  // namespace

TEST_F(Pools, PreloadedCopiesAreNamedInCreationOrderAndNewOnesFollow) {
    PoolManager::CreatePool(&block, 3, false, 0);
    Pool* p = pool(block);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->object().name(), "Pool Block");
    EXPECT_EQ(p->totalCount(), 3);
    std::vector<std::string> names;
    // The three preloaded copies go out first, as 001 to 003. The fourth spawn finds none waiting,
    // so a new copy is made, numbered 004, and the total goes from 3 to 4.
    for (int i = 0; i < 4; ++i) names.push_back(PoolManager::Spawn(&block, {1, 2, 0})->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Block001", "Block002", "Block003", "Block004"}));
    EXPECT_EQ(p->totalCount(), 4);
    // Numbers are padded to three digits but not cut to them, so 1234 keeps all four.
    EXPECT_EQ(volley::poolCopyName("Block", 1234), "Block1234");
}

TEST_F(Pools, ReuseIsFirstInFirstOutAndCopiesComeBackUnderThePool) {
    PoolManager::CreatePool(&block, 0, false, 0);
    SceneObject* a = PoolManager::Spawn(&block, {});
    SceneObject* b = PoolManager::Spawn(&block, {});
    SceneObject* row = object("Row");
    // Moves the copy away from the pool, so the parent check below passes only if Despawn puts it
    // back.
    a->setParent(row);
    PoolManager::Despawn(a);
    PoolManager::Despawn(b);
    EXPECT_EQ(a->parent(), &pool(block)->object());
    EXPECT_FALSE(a->activeSelf());
    // The copy returned first goes out first, and it takes the new spawn position instead of
    // keeping its old one.
    EXPECT_EQ(PoolManager::Spawn(&block, {5, 0, 0}), a);
    EXPECT_EQ(PoolManager::Spawn(&block, {}), b);
    EXPECT_EQ(a->transform().position(), (Vec3{5, 0, 0}));
}

TEST_F(Pools, SpawnAndDespawnMessagesArriveWhileActive) {
    PoolManager::CreatePool(&block, 1, false, 0);
    SceneObject* a = PoolManager::Spawn(&block, {});
    PoolManager::Despawn(a);
    // OnSpawn must be sent after the copy is switched on and OnDespawn before it is switched off;
    // the other order would record "inactive".
    EXPECT_EQ(journal, (std::vector<std::string>{"OnSpawn active", "OnDespawn active"}));
}

TEST_F(Pools, LimitedPoolRefusesNewCopiesAtItsCapOnly) {
    PoolManager::CreatePool(&rocket, 1, true, 1);
    SceneObject* r = PoolManager::Spawn(&rocket, {});
    ASSERT_NE(r, nullptr);
    log.clear();
    EXPECT_EQ(PoolManager::Spawn(&rocket, {}), nullptr);
    EXPECT_TRUE(log.lines().empty()) << "a refusal is silent";
    PoolManager::Despawn(r);
    EXPECT_EQ(PoolManager::Spawn(&rocket, {}), r);

    Prefab many{"Many", nullptr};
    // The cap of 1 is below the preload of 3. It stops new copies from being made, not waiting
    // ones from going out, so three spawns succeed and the fourth returns null.
    PoolManager::CreatePool(&many, 3, true, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NE(PoolManager::Spawn(&many, {}), nullptr) << "preloaded copy " << i;
    EXPECT_EQ(PoolManager::Spawn(&many, {}), nullptr);
}

TEST_F(Pools, TimedDespawnWaitsForUnpausedGameTime) {
    PoolManager::CreatePool(&block, 0, false, 0);
    SceneObject* a = PoolManager::Spawn(&block, {});
    frames(1);
    PoolManager::Despawn(a, 1.0f);
    Time::setTimeScale(0);
    // Five seconds at time scale 0 add nothing to the one-second wait.
    step(5.0f);
    EXPECT_TRUE(a->activeSelf()) << "the pause holds the despawn";
    Time::setTimeScale(1);
    // 0.9 s of game time is still short of 1.0; the next 0.2 s brings it to 1.1 and the despawn is
    // due.
    step(0.9f);
    EXPECT_TRUE(a->activeSelf());
    step(0.2f);
    EXPECT_FALSE(a->activeSelf());
}

TEST_F(Pools, DespawnedBeforeItsTimeIsNotDespawnedAgain) {
    PoolManager::CreatePool(&block, 0, false, 0);
    SceneObject* a = PoolManager::Spawn(&block, {});
    PoolManager::Despawn(a, 1.0f);
    step(0.5f);
    // Returned at 0.5 s, while the timed despawn is set for 1.0 s. The next step runs to 1.5 s,
    // past that time, and must neither log anything nor put the copy in the waiting list twice.
    PoolManager::Despawn(a);
    log.clear();
    step(1.0f);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(pool(block)->inactive.size(), 1u);
}

TEST_F(Pools, SpawnWithoutAPoolMakesOneOnTheFly) {
    SceneObject* a = PoolManager::Spawn(&block, {});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Block001");
    EXPECT_EQ(a->parent()->name(), "Pool Block");
    EXPECT_TRUE(log.contains("Block"));
    EXPECT_EQ(log.count(LogLevel::Info), 1);
}

TEST_F(Pools, DestroyUnusedAndDestroyCountTrimWaitingCopiesFromTheEnd) {
    PoolManager::CreatePool(&block, 5, false, 0);
    Pool* p = pool(block);
    std::vector<SceneObject*> spawned;
    // Eight spawns from five preloaded copies make three extra. They are returned in the same
    // order, so the extras wait at the back.
    for (int i = 0; i < 8; ++i) spawned.push_back(p->Spawn({}, 0));
    for (auto* o : spawned) p->Despawn(o);
    // Trims the eight waiting copies down to the preload count of five, taking from the back, so
    // spawned[0] to spawned[4] stay.
    p->DestroyUnused(true);
    ASSERT_EQ(p->inactive.size(), 5u);
    EXPECT_EQ(p->inactive.front(), spawned.front());
    EXPECT_EQ(p->inactive.back(), spawned[4]);
    // The waiting list shrinks at once, but the pool's child objects are counted after a frame has
    // run.
    frames(1);
    EXPECT_EQ(p->object().childCount(), 5u);

    p->DestroyCount(2);
    EXPECT_EQ(p->inactive.size(), 3u);
    // Asking for 10 with 3 waiting logs the mismatch and still destroys all three.
    p->DestroyCount(10);
    EXPECT_TRUE(log.contains("Destroy Count value: 10 is greater than inactive Count: 3"));
    EXPECT_TRUE(p->inactive.empty());
}

TEST_F(Pools, RegistryErrorsChangeNothing) {
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* logged;
    };
    PoolManager::CreatePool(&block, 2, false, 0);
    SceneObject* a = PoolManager::Spawn(&block, {});
    // Leaves two copies waiting and none out, the state every case below must preserve.
    PoolManager::Despawn(a);
    Prefab stranger{"Stranger", nullptr};
    const Case cases[] = {
        {"despawn twice", [&] { PoolManager::Despawn(a); }, "PoolManager couldn't find Pool for instance: Block001"},
        {"create twice", [&] { PoolManager::CreatePool(&block, 9, true, 1); }, "already contains a pool for Block"},
        {"deactivate unknown", [&] { PoolManager::DeactivatePool(&stranger); }, "Stranger"},
        {"destroy unknown", [&] { PoolManager::DestroyPool(&stranger); }, "Stranger"},
        {"pool despawn of a stranger", [&] { pool(block)->Despawn(object("Loose")); },
         "Can't despawn - Instance not found: Loose in Pool Pool Block"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a match can't come from an earlier case's message.
        log.clear();
        c.act();
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_EQ(pool(block)->preLoad, 2) << c.what;
        EXPECT_EQ(pool(block)->inactive.size(), 2u) << c.what;
    }
}

TEST_F(Pools, DeactivateAndDestroyPools) {
    PoolManager::CreatePool(&block, 0, false, 0);
    for (int i = 0; i < 3; ++i) PoolManager::Spawn(&block, {});
    // Takes back the three copies still out, moving them from active to inactive.
    PoolManager::DeactivatePool(&block);
    EXPECT_TRUE(pool(block)->active.empty());
    EXPECT_EQ(pool(block)->inactive.size(), 3u);
    PoolManager::DestroyAllInactive(false);
    EXPECT_TRUE(pool(block)->inactive.empty());
    PoolManager::DestroyPool(&block);
    // The registry forgets the pool at once; its scene object is looked for after a frame.
    EXPECT_EQ(pool(block), nullptr);
    frames(1);
    EXPECT_EQ(engine().findObject("Pool Block"), nullptr);
}

TEST_F(Pools, ASceneChangeLeavesNoStaleEntries) {
    engine().scenes().registerScene("Play", [this](Scene&) {
        object("PoolManager")->addComponent<PoolManager>();
        PoolManager::CreatePool(&block, 2, false, 0);
    });
    engine().scenes().registerScene("Home", nullptr);
    engine().scenes().loadScene("Play");
    EXPECT_NE(pool(block), nullptr);
    engine().scenes().loadScene("Home");
    // The prefab is a fixture member and outlives the scene, so its address is still a valid key
    // here. The lookup must give null, not a pointer to the pool that went with the Play scene.
    EXPECT_EQ(pool(block), nullptr);
    EXPECT_EQ(PoolManager::poolCount(), 0u);
}

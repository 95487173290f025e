// Lifecycle, frame order, activation and destruction of the object model.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Records every hook into a shared journal as "name:hook".
class Probe : public Component {
public:
    // The journal is held by reference, so it has to outlive the probe. Several probes write into
    // one journal, which makes the order of hooks across objects visible.
    Probe(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onMessage(std::string_view m) override { note(std::string("msg ") + std::string(m)); }

    std::vector<std::string>& journal_;
    std::string name_;

private:
    void note(const std::string& hook) { journal_.push_back(name_ + ":" + hook); }
};

using Journal = std::vector<std::string>;

// Fixture whose probes all write into j. Adding a probe to an active object already records awake
// and onEnable, so tests clear j before the part they want to compare exactly.
class Lifecycle : public TestWorld {
protected:
    Journal j;
    Probe* probe(SceneObject* o, const std::string& name) { return o->addComponent<Probe>(j, name); }
    // Matches whole entries, name included, so "p:start" does not count the start of a probe with
    // another name.
    int count(const std::string& entry) const { return static_cast<int>(std::count(j.begin(), j.end(), entry)); }
};

}  // namespace

TEST_F(Lifecycle, HooksRunInOrderOnceEach) {
    auto* o = object("A");
    probe(o, "a");
    // Both hooks have run by the time addComponent returns, without a frame; start is held back
    // until the next frame.
    EXPECT_EQ(j, (Journal{"a:awake", "a:onEnable"}));
    j.clear();
    frames(1);  // 1/60 s is below one fixed step: no fixedUpdate yet
    EXPECT_EQ(j, (Journal{"a:start", "a:update"}));
    j.clear();
    frames(1);  // the accumulator now holds 2/60 s > 0.02 s
    EXPECT_EQ(j, (Journal{"a:fixedUpdate", "a:update"}));
}

// A raised time scale runs more fixed steps a frame; a long frame runs no more at
// 3x than at 1x, and game time stops where the steps stop.
TEST_F(Lifecycle, TheTimeScaleRunsMoreStepsAFrameButAStallNoMore) {
    auto* o = object("A");
    probe(o, "a");
    frames(1);  // started, with 1/60 s in the step accumulator
    // scale and frame (real seconds per frame) are the input, repeated frames times. steps and
    // gameTime are the expected totals over the whole case, not per frame.
    struct Case {
        float scale, frame;
        int frames, steps;
        double gameTime;
    };
    // In order: a stall empties the step accumulator.
    const Case cases[] = {
        {3, 1.0f / 60, 60, 150, 3.0},  // 2.5 steps a frame
        {1, 1.0f, 1, 16, 1.0 / 3},     // a stall: a third of a second, 16 steps at most
        {3, 1.0f, 1, 16, 1.0 / 3},     // the same stall at 3x
        {3, 0.1f, 1, 15, 0.3},         // a long frame within the bound: all its steps
    };
    // The cases share one world and depend on their order. The 1/60 s left from the first frame
    // adds no step to the first case: 3.0 s + 0.0167 s is 150.8 steps of 0.02 s, so 150 run. The
    // stalls then advance 1/3 s, which is 16.7 steps, so 16.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << "x, frame " << c.frame);
        j.clear();
        Time::setTimeScale(c.scale);
        // Differences are compared, because both clocks carry on from one case to the next.
        const double t0 = Time::timeAsDouble(), r0 = Time::unscaledTimeAsDouble();
        for (int i = 0; i < c.frames; ++i) engine().frame(c.frame);
        EXPECT_EQ(count("a:fixedUpdate"), c.steps);
        EXPECT_NEAR(Time::timeAsDouble() - t0, c.gameTime, 1e-4);
        // The real clock is bounded too: a frame counts for at most a third of a second, whatever
        // the time scale.
        EXPECT_NEAR(Time::unscaledTimeAsDouble() - r0, std::min(c.frame, 1.0f / 3) * c.frames, 1e-4);
    }
}

TEST_F(Lifecycle, DestroyedObjectStopsUpdatingAndHooksRunAtFrameEnd) {
    auto* o = object("A");
    probe(o, "a");
    frames(1);
    j.clear();
    engine().destroy(o);
    frames(1);
    // The frame that carries out the destruction gives the object no further update, and onDisable
    // comes before onDestroy.
    EXPECT_EQ(j, (Journal{"a:onDisable", "a:onDestroy"}));
    EXPECT_EQ(engine().findObject("A"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
    auto* o = object("A");
    // Deactivated before the probe is added, so even awake is postponed.
    o->setActive(false);
    probe(o, "a");
    frames(2);
    EXPECT_TRUE(j.empty());
    o->setActive(true);
    // setActive(true) runs both hooks before it returns; no frame is needed.
    EXPECT_EQ(j, (Journal{"a:awake", "a:onEnable"}));
    o->setActive(false);
    o->setActive(true);
    frames(1);
    // Switching off and on again repeats onDisable and onEnable but not awake. start follows once,
    // in the first frame with the object active.
    EXPECT_EQ(j, (Journal{"a:awake", "a:onEnable", "a:onDisable", "a:onEnable", "a:start", "a:update"}));
}

TEST_F(Lifecycle, ParentActivationReachesChildrenAndDisabledComponentsSkipEnable) {
    auto* parent = object("P");
    auto* child = engine().createObject("C", parent);
    probe(child, "c");
    auto* off = probe(child, "off");
    j.clear();
    // Disabling a component calls its own onDisable and leaves the object, and so its sibling "c",
    // active.
    off->setEnabled(false);
    EXPECT_EQ(j, (Journal{"off:onDisable"}));
    j.clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // "off" is missing because it was disabled already: a component gets onDisable on leaving the
    // enabled state, not again when its object goes inactive.
    EXPECT_EQ(j, (Journal{"c:onDisable"}));
    j.clear();
    frames(2);
    EXPECT_TRUE(j.empty());
    parent->setActive(true);
    // The parent's return reaches the child, but "off" keeps its own disabled flag and gets no
    // onEnable.
    EXPECT_EQ(j, (Journal{"c:onEnable"}));
}

TEST_F(Lifecycle, ActiveInHierarchyFollowsEveryChangeOfActivationAndParent) {
    // R > A > G > H and an inactive root O; every object's answer is compared with a
    // walk up its parents after each change, so a change that leaves a stale answer
    // anywhere below it fails.
    auto* r = object("R");
    auto* a = engine().createObject("A", r);
    auto* g = engine().createObject("G", a);
    auto* h = engine().createObject("H", g);
    auto* o = object("O");
    o->setActive(false);
    std::vector<SceneObject*> all{r, a, g, h, o};
    // The reference answer reads just the objects' own flags and parent links, so it cannot share
    // a stale activeInHierarchy value with the code under test.
    auto walked = [](const SceneObject* x) {
        for (; x; x = x->parent())
            if (!x->activeSelf()) return false;
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"A off", [&] { a->setActive(false); }},
        {"H off under an inactive A", [&] { h->setActive(false); }},
        {"A on again, H still off", [&] { a->setActive(true); }},
        {"H on", [&] { h->setActive(true); }},
        {"G moved under the inactive O", [&] { g->setParent(o); }},
        {"a child made under G there", [&] { all.push_back(engine().createObject("K", g)); }},
        {"O on", [&] { o->setActive(true); }},
        {"R off, O off", [&] {
             r->setActive(false);
             o->setActive(false);
         }},
        {"G back under A, R still off", [&] { g->setParent(a, false); }},
        {"G made a root", [&] { g->setParent(nullptr); }},
        {"R on", [&] { r->setActive(true); }},
        {"A, with its subtree, moved under G", [&] { a->setParent(g); }},
    };
    // The steps build on each other, each starting from the tree the last one left. After "G moved
    // under the inactive O", for example, G and H must answer false although their own flags are
    // on.
    for (const Step& st : steps) {
        st.change();
        // The loop starts after the change, so it includes the object "K" that one step appends to
        // the list, and appending cannot disturb the iteration.
        for (const SceneObject* x : all) EXPECT_EQ(x->activeInHierarchy(), walked(x)) << st.what << ": " << x->name();
    }
}

TEST_F(Lifecycle, EveryWayOfBecomingActiveStartsAComponentInItsNextFrame) {
    // The frames before the change leave nothing to start, so a way that the start
    // pass did not hear of would never start the component.
    struct Way {
        const char* name;
        // Runs ahead of the idle frames and must leave the component in a state where start cannot
        // happen yet.
        std::function<Probe*()> before;     // the component, not yet started; null: none yet
        std::function<Probe*(Probe*)> change;  // makes it (or a new one) active and enabled
    };
    const Way ways[] = {
        {"added to a running object", [] { return nullptr; },
         [this](Probe*) { return probe(object("Running"), "p"); }},
        {"enabled",
         [this] {
             Probe* p = probe(object("O"), "p");
             // No frame has passed since the probe was added, so it is disabled before its start
             // could run.
             p->setEnabled(false);
             return p;
         },
         [](Probe* p) {
             p->setEnabled(true);
             return p;
         }},
        {"its object activated",
         [this] {
             SceneObject* o = object("O");
             o->setActive(false);
             return probe(o, "p");
         },
         [](Probe* p) {
             p->object().setActive(true);
             return p;
         }},
        {"moved from under an inactive parent",
         [this] {
             SceneObject* parent = object("Off");
             parent->setActive(false);
             return probe(engine().createObject("O", parent), "p");
         },
         [](Probe* p) {
             // Becoming a root is enough to make the object active: its own flag was on all along
             // and just the parent held it back.
             p->object().setParent(nullptr);
             return p;
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Probe* p = w.before();
        frames(3);
        // The result replaces p because the first way has no component until its change creates
        // one.
        p = w.change(p);
        // Drops the awake and onEnable entries the setup or the change may have written; start
        // must come from the frame that follows.
        j.clear();
        frames(1);
        EXPECT_EQ(count("p:start"), 1);
        EXPECT_EQ(count("p:update"), 1);
        // Every way names its probe "p". One left alive would go on updating and raise the next
        // way's "p:update" count to 2.
        engine().destroy(&p->object());
        frames(1);
    }
}

TEST_F(Lifecycle, BatchBuildsWholeTreeBeforeAwake) {
    // A component looking for its sibling in awake must find it, whichever was added first.
    struct Finder : Component {
        bool found = false;
        // The lookup goes through the parent, so it succeeds only if the sibling is already
        // attached when awake runs.
        void awake() override { found = object().parent()->find("Second") != nullptr; }
    };
    Finder* finder = nullptr;
    {
        // Holds awake back until the batch is destroyed at the closing brace. Without it Finder
        // would awake inside addComponent, before "Second" exists.
        Engine::Batch batch(engine());
        auto* root = object("Root");
        finder = engine().createObject("First", root)->addComponent<Finder>();
        engine().createObject("Second", root);
    }
    EXPECT_TRUE(finder->found);
}

TEST_F(Lifecycle, InstantiateBuildsPrefabAtPlacement) {
    // The builder receives the root and fills it in. The name "Block" comes from the prefab
    // itself, whereas the tag is set by the builder.
    Prefab prefab{"Block", [this](SceneObject& root) {
                      probe(engine().createObject("Label", &root), "label");
                      root.setTag("Block");
                  }};
    auto* a = engine().instantiate(prefab, {1, 2, 0}, 90);
    EXPECT_EQ(a->name(), "Block");
    EXPECT_EQ(a->tag(), "Block");
    EXPECT_EQ(a->transform().position(), (Vec3{1, 2, 0}));
    EXPECT_FLOAT_EQ(a->transform().rotation(), 90);
    ASSERT_NE(a->find("Label"), nullptr);
    // The child's hooks appear exactly once, already run when instantiate returns.
    EXPECT_EQ(j, (Journal{"label:awake", "label:onEnable"}));
}

TEST_F(Lifecycle, DestroyParentAndChildInOneFrameIsSafe) {
    auto* p = object("P");
    auto* c = engine().createObject("C", p);
    probe(p, "p");
    probe(c, "c");
    // The child is requested on its own and again as part of its parent, yet each onDestroy must
    // run once.
    engine().destroy(c);
    engine().destroy(p);
    frames(1);
    EXPECT_EQ(count("c:onDestroy"), 1);
    EXPECT_EQ(count("p:onDestroy"), 1);
    // The other order, and a destroy requested from inside onDestroy.
    struct Chain : Component {
        SceneObject* next = nullptr;
        // Requests another destruction while the engine is in the middle of destroying.
        void onDestroy() override {
            if (next) object().engine().destroy(next);
        }
    };
    auto* a = object("A");
    auto* b = engine().createObject("B", a);
    auto* other = object("Other");
    a->addComponent<Chain>()->next = other;
    engine().destroy(a);
    engine().destroy(b);
    // One frame has to finish the whole chain: A, its child B requested after it, and "Other",
    // which is requested only when A's onDestroy runs.
    frames(1);
    EXPECT_EQ(engine().findObject("Other"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsGameTime) {
    auto* o = object("A");
    engine().destroy(o, 0.5f);
    // 0.4 s is short of the 0.5 s delay; the next step brings the total to 0.6 s and passes it.
    step(0.4f);
    EXPECT_NE(engine().findObject("A"), nullptr);
    step(0.2f);
    EXPECT_EQ(engine().findObject("A"), nullptr);
}

TEST_F(Lifecycle, SendMessageReachesActiveDescendantsWithoutReceivers) {
    auto* root = object("Root");
    auto* c1 = engine().createObject("C1", root);
    auto* c2 = engine().createObject("C2", root);
    engine().createObject("Bare", root);  // no receiver: fine
    probe(root, "root");
    probe(c1, "c1");
    probe(c2, "c2");
    c2->setActive(false);
    // Drops the enable hooks and the onDisable of c2, so that the journal holds message entries
    // alone.
    j.clear();
    root->sendMessage("OnSpawn");
    // The root receives the message before its child, and the inactive c2 is skipped.
    EXPECT_EQ(j, (Journal{"root:msg OnSpawn", "c1:msg OnSpawn"}));
}

TEST_F(Lifecycle, FindObjectOfTypeAndGetComponentInChildren) {
    struct Marker : Component {};
    auto* inactive = object("Inactive");
    inactive->addComponent<Marker>();
    inactive->setActive(false);
    auto* a = object("A");
    auto* deep = engine().createObject("Deep", engine().createObject("Mid", a));
    auto* m = deep->addComponent<Marker>();
    // The inactive object was created first, so a search that ignored activation would return its
    // marker instead.
    EXPECT_EQ(engine().findObjectOfType<Marker>(), m);
    EXPECT_EQ(a->getComponentInChildren<Marker>(), m);
    EXPECT_EQ(engine().findObjectOfType<Marker>(true), inactive->getComponent<Marker>());
    // find() takes a path relative to the object it is called on, while path() starts with the
    // root's own name.
    EXPECT_EQ(a->find("Mid/Deep"), deep);
    EXPECT_EQ(deep->path(), "A/Mid/Deep");
}

TEST_F(Lifecycle, DestroyedObjectsTweensAreKilledWithoutCompletion) {
    auto* o = object("A");
    bool completed = false;
    float v = 0;
    engine().tweens().toFloat(&v, o, [&] { return v; }, [&](float x) { v = x; }, 1, 1).onComplete([&] {
        completed = true;
    });
    // Half of the one second tween, so v is on its way to 1 when the owner is destroyed.
    step(0.5f);
    engine().destroy(o);
    step(1.0f);
    EXPECT_FALSE(completed);
    // The extra second would have brought a live tween to 1. Staying below 0.7 shows that the kill
    // neither let it run on nor moved v to its end value.
    EXPECT_LT(v, 0.7f);
}

TEST(Transform, WorldPlacementComposesAndParentingKeepsItWhenAsked) {
    Engine e;
    auto* parent = e.createObject("P");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalRotation(90);
    parent->transform().setLocalScale({2, 2, 1});
    auto* child = e.createObject("C");
    child->transform().setPosition({10, 2, 0});
    // Keeping the world placement means solving for new local values: world scale 1 under a scale
    // of 2 becomes 0.5, and world rotation 0 under 90 becomes -90.
    child->setParent(parent, true);
    EXPECT_NEAR(child->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-5) << "(0,2) world is (1,0) in a parent turned 90 and scaled 2";
    EXPECT_NEAR(child->transform().localPosition().y, 0, 1e-5);
    EXPECT_NEAR(child->transform().lossyScale().x, 1, 1e-5);

    auto* other = e.createObject("O");
    child->setParent(other, false);  // keeps local values instead
    // "O" was not moved, turned or scaled, so the local (1,0) kept from P now reads as the world
    // position.
    EXPECT_NEAR(child->transform().position().x, 1, 1e-5);
    EXPECT_NEAR(child->transform().up().x, 1, 1e-5) << "the local -90 degrees it had under P are kept";

    parent->transform().setUp({-1, 0});
    EXPECT_NEAR(parent->transform().rotation(), 90, 1e-4) << "up = -x is a quarter turn counter-clockwise";
}

TEST(Transform, WorldValuesKeptBetweenReadsFollowEveryChangeAboveThem) {
    // Each object's world values (read before every change, so they are kept) must be
    // what composing the parent chain afresh gives, bit for bit, after each change.
    Engine e;
    auto* r = e.createObject("R");
    auto* a = e.createObject("A", r);
    auto* g = e.createObject("G", a);
    auto* h = e.createObject("H", g);
    auto* o = e.createObject("O");
    r->transform().setLocalPosition({1, 2, 0.5f});
    r->transform().setLocalRotation(30);
    a->transform().setLocalPosition({0.5f, -1, 0});
    a->transform().setLocalScale({2, 0.5f, 1});
    g->transform().setLocalPosition({3, 1, 1});
    g->transform().setLocalRotation(-45);
    h->transform().setLocalPosition({-1, 2, 0});
    o->transform().setLocalPosition({-4, 0, 0});
    std::vector<SceneObject*> all{r, a, g, h, o};

    struct World {
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    // Recomputes world values from local ones up to the root and keeps nothing between calls. It
    // is a std::function because a lambda cannot call itself by its own name.
    std::function<World(const Transform&)> fresh = [&](const Transform& t) {
        const Transform* p = t.parent();
        if (!p) return World{t.localPosition(), t.localRotation(), t.localScale()};
        const World up = fresh(*p);
        const Vec3 l = t.localPosition();
        // Scale first, then rotate, then add the parent's position: under a parent scaled 2 and
        // turned 90, local (1,0) becomes (2,0) and then (0,2). The results are compared exactly,
        // so even a reordering that is equal on paper could fail by a rounding bit.
        const Vec2 v = rotateDeg({l.x * up.scale.x, l.y * up.scale.y}, up.rotation);
        // Rotations are summed without wrapping and scales are multiplied per axis, so the
        // expected lossyScale ignores any skew from a turned child under an uneven scale.
        return World{{up.position.x + v.x, up.position.y + v.y, up.position.z + l.z * up.scale.z},
                     up.rotation + t.localRotation(), Vec3::scale(up.scale, t.localScale())};
    };
    auto readAll = [&] {
        for (SceneObject* x : all) (void)x->transform().position(), (void)x->transform().lossyScale();
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    Transform& rt = r->transform();
    const Change changes[] = {
        {"local position at the root", [&] { rt.setLocalPosition({2, 3, 0}); }},
        {"local rotation at the root", [&] { rt.setLocalRotation(60); }},
        {"local scale at the root", [&] { rt.setLocalScale({1.5f, 3, 2}); }},
        {"world position at the root", [&] { rt.setPosition({-1, 0.25f, 0}); }},
        {"world rotation at the root", [&] { rt.setRotation(10); }},
        {"rotate at the root", [&] { rt.rotate(15); }},
        {"translate at the root", [&] { rt.translate({0.5f, 0.5f, 0}); }},
        {"up at the root", [&] { rt.setUp({1, 1}); }},
        {"local scale in the middle", [&] { a->transform().setLocalScale({0.25f, 4, 1}); }},
        {"world position in the middle", [&] { a->transform().setPosition({7, 7, 0}); }},
        {"G moved under O, staying put", [&] { g->setParent(o, true); }},
        {"the new parent moved", [&] { o->transform().setLocalRotation(90); }},
        {"G moved back, keeping its local values", [&] { g->setParent(a, false); }},
        {"G made a root", [&] { g->setParent(nullptr); }},
        {"A with its subtree moved under H", [&] { a->setParent(h); }},
        {"a child made under A", [&] { all.push_back(e.createObject("K", a)); }},
        {"the child's grandparent turned", [&] { h->transform().setLocalRotation(-30); }},
    };
    // Changes accumulate, so later ones act on a tree that has already been moved and turned.
    for (const Change& c : changes) {
        readAll();
        c.apply();
        // Checks every object, not just the changed one, because a change high up must reach all
        // its descendants, including the "K" added on the way.
        for (SceneObject* x : all) {
            const Transform& t = x->transform();
            const World want = fresh(t);
            SCOPED_TRACE(std::string(c.what) + ": " + x->name());
            EXPECT_EQ(t.position(), want.position);
            EXPECT_EQ(t.rotation(), want.rotation);
            EXPECT_EQ(t.lossyScale(), want.scale);
        }
    }
}

TEST(Transform, SiblingOrder) {
    Engine e;
    auto* p = e.createObject("P");
    auto* a = e.createObject("A", p);
    auto* b = e.createObject("B", p);
    auto* c = e.createObject("C", p);
    // The order goes from A B C to C A B.
    c->transform().setAsFirstSibling();
    EXPECT_EQ(p->child(0), c);
    // Now C B A.
    a->transform().setAsLastSibling();
    EXPECT_EQ(p->child(2), a);
    // An index past the end is clamped to the last place, giving C A B, which is why A is at index
    // 1 below.
    b->setSiblingIndex(99);
    EXPECT_EQ(p->child(2), b);
    EXPECT_EQ(a->siblingIndex(), 1);
    p->setParent(a);  // a cycle is refused
    EXPECT_EQ(p->parent(), nullptr);
}

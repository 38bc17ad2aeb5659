/*
 * Steps small worlds and checks when objects, components and systems are made, started, ticked,
 * touched and destroyed. Most tests let probes write each callback into the shared g_log and
 * compare that list with the expected order. World::Step drives it all: systems get their frame
 * start, new components are activated, the collision pass and the ticks follow, then routines and
 * drawing, and destruction that was asked for takes effect at the end. After that step a plain
 * reference to a destroyed object is no longer usable, so the tests look through handles and ids
 * instead. The last two tests cover families under destruction and which world counts as current.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Global, because entries also arrive from callbacks and destructors that run while a world is
// being torn down. A test that compares it has to start from an empty list.
std::vector<std::string> g_log;

class Probe : public Component {
    ENGINE_COMPONENT(Probe, Component)
public:
    int value = 0;
    // Logs the value as it is at this moment, so the log can tell a field set before creation from
    // one set between creation and activation.
    void OnCreate() override { g_log.push_back("awake " + std::to_string(value)); }
    void OnEnabled() override { g_log.push_back("enable"); }
    void OnActivate() override { g_log.push_back("start " + std::to_string(value)); }
    void OnTick() override { g_log.push_back("update"); }
    void OnDisabled() override { g_log.push_back("disable"); }
    void OnDestroyed() override { g_log.push_back("destroy"); }
};

// Adds no behaviour. It is there so that queries for Probe can be seen to include a derived type.
class DerivedProbe : public Probe {
    ENGINE_COMPONENT(DerivedProbe, Probe)
};

class LifecycleTest : public ::testing::Test {
protected:
    // The world of the previous test is torn down after that test's body and may log its last
    // callbacks then, so the list is emptied before each test.
    void SetUp() override { g_log.clear(); }
    World world;
};

TEST_F(LifecycleTest, CreationAtOnceActivationBeforeFirstTickWithSpawnerFields) {
    SceneObject& g = world.CreateObject("a");
    Probe& p = g.AddComponent<Probe>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"awake 0", "enable"}));
    p.value = 7;  // a spawner sets fields after instantiation, before activation
    world.Step(0.1f);
    world.Step(0.1f);
    // Activation comes once, in the first step, and sees the 7; the second step adds only a tick.
    EXPECT_EQ(g_log, (std::vector<std::string>{"awake 0", "enable", "start 7", "update", "update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        // Written by hand since the struct does not use ENGINE_COMPONENT; it answers with the type
        // of the base class.
        const TypeInfo& Type() const override { return Component::StaticType(); }
        bool done = false;
        void OnTick() override {
            // Without this flag each further tick would make another child, and the second step
            // would log more than one probe.
            if (done) return;
            done = true;
            World::Current().CreateObject("child").AddComponent<Probe>();
        }
    };
    world.CreateObject("s").AddComponent<Spawner>();
    world.Step(0.1f);
    // The child is created and enabled inside the tick of its spawner, but it is neither started
    // nor ticked in that frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"awake 0", "enable"}));
    world.Step(0.1f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"awake 0", "enable", "start 0", "update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndEmptiesHandles) {
    SceneObject& g = world.CreateObject("a");
    Probe& p = g.AddComponent<Probe>();
    Handle<SceneObject> hg(&g);
    Handle<Probe> hp(&p);
    world.Step(0.1f);
    world.Destroy(g);
    EXPECT_TRUE(hg);  // still there until the end of the frame
    EXPECT_TRUE(g.destroying());
    world.Step(0.1f);
    // From here on g and p refer to objects that are gone, so only the handles may be asked.
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hp);
    EXPECT_EQ(hp.get(), nullptr);
    EXPECT_EQ(g_log.back(), "destroy");
    // A new object in the same slot does not revive the old handle.
    world.CreateObject("b");
    world.Step(0.1f);
    world.CreateObject("c");
    // Holds after both b and c were made, with a frame between them, so it does not matter which
    // of the two got the freed slot.
    EXPECT_FALSE(hg);
}

TEST_F(LifecycleTest, FreedSlotIsTakenOnlyAfterTheFrameItWasFreedIn) {
    // The collision pass relies on it: a slot never changes hands within a frame.
    static ObjectId heir;
    struct MakesAnHeir : Component {
        const TypeInfo& Type() const override { return Component::StaticType(); }
        // Runs during the destruction at the end of the frame, which is the moment the test needs.
        // The id goes into a static because a local struct cannot reach the test's ordinary
        // variables.
        void OnDestroyed() override { heir = World::Current().CreateObject("heir").id(); }
    };
    SceneObject& first = world.CreateObject("a");
    SceneObject& second = world.CreateObject("b");
    second.AddComponent<MakesAnHeir>();
    // Indices and id are copied now, since both references are dead after the step.
    const std::set<uint32_t> freed{first.id().index, second.id().index};
    const ObjectId gone = first.id();
    world.Destroy(first);
    world.Destroy(second);  // after the first is gone, in the same end of frame
    world.Step(0.1f);
    EXPECT_TRUE(world.IsAlive(heir));
    EXPECT_EQ(freed.count(heir.index), 0u) << "taken in the frame it was freed in";
    // Sets are compared because the order in which the two free slots are handed out does not
    // matter.
    const std::set<uint32_t> next{world.CreateObject("c").id().index, world.CreateObject("d").id().index};
    EXPECT_EQ(next, freed) << "free once its frame is over";
    // Its index is in use again by now, so the id has to be told apart from the new holder by more
    // than the index.
    EXPECT_FALSE(world.IsAlive(gone));
}

TEST_F(LifecycleTest, IdOfAnEarlierWorldNamesNothingInALaterOne) {
    const ObjectId first = world.CreateObject("a").id();
    World later;
    SceneObject& g = later.CreateObject("b");
    // Each world counts its slots from the same start, so the first object in both gets an equal
    // index and generation.
    ASSERT_EQ(g.id().index, first.index);
    ASSERT_EQ(g.id().generation, first.generation) << "only the world tells these two apart";
    // Index and generation match a living object here, so a lookup that compared only those two
    // would wrongly return b.
    EXPECT_EQ(later.Get(first), nullptr);
    EXPECT_EQ(world.Get(g.id()), nullptr);
    EXPECT_EQ(later.Get(g.id()), &g);
    EXPECT_NE(world.Get(first), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    SceneObject& g = world.CreateObject("a");
    Handle<SceneObject> h(&g);
    world.Destroy(g, 1.0f);
    world.clock().timeScale = 0.f;
    // 100 steps of 0.1 make 10 seconds of unscaled time, far beyond the delay of 1, and none of it
    // may count.
    for (int i = 0; i < 100; ++i) world.Step(0.1f);
    EXPECT_TRUE(h) << "frozen time must not count";
    world.clock().timeScale = 1.f;
    // Nine steps add up to 0.9, which is still short of 1.
    for (int i = 0; i < 9; ++i) world.Step(0.1f);
    EXPECT_TRUE(h);
    // 0.9 + 0.11 = 1.01. Going slightly over keeps the result clear of rounding in a sum of ten
    // times 0.1.
    world.Step(0.11f);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, DestroyingParentDestroysChildren) {
    SceneObject& parent = world.CreateObject("p");
    SceneObject& child = world.CreateObject("c");
    child.transform().SetParent(&parent.transform());
    Handle<SceneObject> hc(&child);
    world.Destroy(parent);
    world.Step(0.1f);
    EXPECT_FALSE(hc);
    // A count of zero shows that the parent went as well, and that nothing else was left behind.
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationAndSkipsTicks) {
    SceneObject& g = world.CreateObject("a");
    // Switched off before the component is added, otherwise the probe would be created and enabled
    // at once.
    g.SetActive(false);
    g.AddComponent<Probe>();
    EXPECT_TRUE(g_log.empty());
    world.Step(0.1f);
    EXPECT_TRUE(g_log.empty());
    g.SetActive(true);
    world.Step(0.1f);
    // The log is read only after the step, so the test does not fix which of these callbacks
    // already run inside SetActive.
    EXPECT_EQ(g_log, (std::vector<std::string>{"awake 0", "enable", "start 0", "update"}));
    g.SetActive(false);
    world.Step(0.1f);
    // The last entry is the disabling although another step has run, so the inactive object was
    // not ticked after it.
    EXPECT_EQ(g_log.back(), "disable");
}

TEST_F(LifecycleTest, QueriesByTagNameAndTypeIncludeSubclasses) {
    SceneObject& a = world.CreateObject("a");
    a.SetTag("Enemy");
    a.AddComponent<Probe>();
    SceneObject& b = world.CreateObject("b");
    b.SetTag("Enemy");
    b.AddComponent<DerivedProbe>();
    SceneObject& c = world.CreateObject("c");
    c.AddComponent<DerivedProbe>();
    EXPECT_EQ(world.CountWithTag("Enemy"), 2u);
    // One Probe and two DerivedProbe make 3; asking for the derived type leaves out the plain one
    // on a.
    EXPECT_EQ(world.CountOfType<Probe>(), 3u);
    EXPECT_EQ(world.CountOfType<DerivedProbe>(), 2u);
    EXPECT_EQ(world.FindComponents<Probe>().size(), 3u);
    EXPECT_EQ(world.Find("b"), &b);
    // A new tag must take b out of the old tag's results, which leaves a as the only Enemy.
    b.SetTag("Friend");
    EXPECT_EQ(world.CountWithTag("Enemy"), 1u);
    EXPECT_EQ(world.FindWithTag("Enemy"), &a);
    world.Destroy(a);
    world.Step(0.1f);
    EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    // Both remaining components are of the derived type and still count as Probe.
    EXPECT_EQ(world.CountOfType<Probe>(), 2u);
}

}  // namespace

#include "engine/collision/BoxCollider2D.h"

namespace {

// Logs the name of its object, so that the entries of two touching objects can be told apart.
class ContactOrder : public Component {
    ENGINE_COMPONENT(ContactOrder, Component)
public:
    void OnActivate() override { g_log.push_back("start " + sceneObject().name()); }
    void OnContact(Collider2D&) override { g_log.push_back("contact " + sceneObject().name()); }
};

TEST_F(LifecycleTest, ObjectsStartBeforeTheirFirstContact) {
    SceneObject& a = world.CreateObject("a");
    a.AddComponent<BoxCollider2D>();
    a.AddComponent<ContactOrder>();
    world.Step(0.1f);
    // Drops what a logged in its own first step, so that the first entry below can only belong to
    // the second one.
    g_log.clear();
    // Made between frames (as by an update), overlapping a: it starts before the pass reports.
    SceneObject& b = world.CreateObject("b");
    b.AddComponent<BoxCollider2D>();
    b.AddComponent<ContactOrder>();
    world.Step(0.1f);
    // Three entries are the start of b and a contact for each side. The check also guards the
    // access to the first element.
    ASSERT_GE(g_log.size(), 3u);
    EXPECT_EQ(g_log[0], "start b");
    // Both sides must be told of the contact, but the order between them is left open.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "contact a"), g_log.end());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "contact b"), g_log.end());
}

// A system that writes its phases, and its end, into the log.
template <int N>
struct PhaseProbe : WorldSystem {
    // Name is not virtual, so calling it from the destructor is well defined.
    ~PhaseProbe() override { g_log.push_back(Name() + " gone"); }
    void OnFrameStart(World&) override { g_log.push_back(Name() + " frame start"); }
    void OnCollisionPass(World&) override { g_log.push_back(Name() + " collision pass"); }
    void OnAfterRoutines(World&) override { g_log.push_back(Name() + " after routines"); }
    void OnDraw(World&) override { g_log.push_back(Name() + " draw"); }
    // A world keeps one system of each type, so the number N makes separate types out of one
    // template, and the log shows which one spoke.
    std::string Name() const { return "system " + std::to_string(N); }
};

TEST_F(LifecycleTest, SystemsAreMadeOnFirstUseAndRunAtTheirPhasesOfTheFrame) {
    // FindSystem only looks and gives null when there is none, while System makes the missing one.
    EXPECT_EQ(world.FindSystem<PhaseProbe<1>>(), nullptr);
    // Number 2 is made before number 1 on purpose: the log can then show that systems run in the
    // order they were made.
    PhaseProbe<2>& second = world.System<PhaseProbe<2>>();
    world.System<PhaseProbe<1>>();
    EXPECT_EQ(&world.System<PhaseProbe<2>>(), &second) << "one system of a type per world";
    EXPECT_EQ(world.FindSystem<PhaseProbe<2>>(), &second);
    world.CreateObject("a").AddComponent<Probe>();
    // Removes the creation and enabling of the probe, which happened before the frame.
    g_log.clear();
    world.Step(0.1f);
    // Every system finishes a phase before the next phase begins. Activation falls between frame
    // start and the collision pass, and ticks come after that pass.
    EXPECT_EQ(g_log, (std::vector<std::string>{"system 2 frame start", "system 1 frame start", "start 0",
                                               "system 2 collision pass", "system 1 collision pass", "update",
                                               "system 2 after routines", "system 1 after routines",
                                               "system 2 draw", "system 1 draw"}));
}

TEST_F(LifecycleTest, ASystemPutInThePlaceOfAnotherTakesItsTurn) {
    world.System<PhaseProbe<1>>();
    world.System<PhaseProbe<2>>();
    // The old system is destroyed within this call, not at the end of a frame, so references to it
    // are dead afterwards.
    PhaseProbe<1>& fresh = world.SetSystem(std::make_unique<PhaseProbe<1>>());
    EXPECT_EQ(g_log, (std::vector<std::string>{"system 1 gone"}));
    EXPECT_EQ(&world.System<PhaseProbe<1>>(), &fresh);
    g_log.clear();
    world.Step(0.1f);
    ASSERT_GE(g_log.size(), 2u);
    // The new system keeps the turn of the one it replaced. Had it been added at the end, system 2
    // would come first.
    EXPECT_EQ(g_log[0], "system 1 frame start");
    EXPECT_EQ(g_log[1], "system 2 frame start");
}

TEST(WorldSystems, OutliveTheObjectsAndGoLastMadeFirst) {
    // This test does not use the fixture, so it has to empty the list itself.
    g_log.clear();
    {
        World world;
        world.System<PhaseProbe<1>>();
        world.System<PhaseProbe<2>>();
        world.CreateObject("a").AddComponent<Probe>();
        // Emptied just before the closing brace, so the list holds only what the end of the world
        // logs.
        g_log.clear();
    }
    // Objects go first, so a component may still use a system in its last callbacks; systems then
    // go in reverse order of making.
    EXPECT_EQ(g_log, (std::vector<std::string>{"disable", "destroy", "system 2 gone", "system 1 gone"}));
}

}  // namespace

// Destroying a parent marks the children it has at that moment and takes every child it has at
// the end of the frame, however the family changed before and after the request.
TEST(DestroyFamilyTest, ChildrenGoWithTheParentTheyHaveAtTheEndOfTheFrame) {
    struct Objects {
        SceneObject *p, *c1, *c2, *other;
    };
    using Change = void (*)(Objects&);
    struct Case {
        const char* name;
        Change before;  // family changes before the parent's destruction is asked
        Change after;   // between the request and the end of the frame
        // The marks are read right after Destroy, before the second change; the alive values are
        // read after the step.
        bool markedC1, markedC2, aliveC1, aliveC2;
    };
    // Example: when c1 joins after the request it is not marked, yet it dies because it is a child
    // at the end of the frame. When it leaves after the request it was already marked, and leaving
    // does not take that back, so it dies too.
    const Case cases[] = {
        {"two children",
         [](Objects& o) {
             o.c1->transform().SetParent(&o.p->transform());
             o.c2->transform().SetParent(&o.p->transform());
         },
         nullptr, true, true, false, false},
        {"one left before",
         [](Objects& o) {
             o.c1->transform().SetParent(&o.p->transform());
             o.c2->transform().SetParent(&o.p->transform());
             // c1 is out of the family when the request comes, so only c2 is marked and destroyed.
             o.c1->transform().SetParent(nullptr);
         },
         nullptr, false, true, true, false},
        {"moved to another before",
         [](Objects& o) {
             o.c1->transform().SetParent(&o.p->transform());
             // A direct move with no step through a null parent: c1 must be gone from p's
             // children, and it survives with its new parent.
             o.c1->transform().SetParent(&o.other->transform());
         },
         nullptr, false, false, true, true},
        {"left and came back",
         [](Objects& o) {
             o.c1->transform().SetParent(&o.p->transform());
             o.c1->transform().SetParent(nullptr);
             // Only the parent at the time of the request counts, so the break in between does not
             // spare c1.
             o.c1->transform().SetParent(&o.p->transform());
         },
         nullptr, true, false, false, true},
        {"grandchild",
         [](Objects& o) {
             o.c1->transform().SetParent(&o.p->transform());
             // c2 is not a direct child of p; the mark has to travel down through c1.
             o.c2->transform().SetParent(&o.c1->transform());
         },
         nullptr, true, true, false, false},
        {"joins after", nullptr, [](Objects& o) { o.c1->transform().SetParent(&o.p->transform()); }, false,
         false, false, true},
        {"leaves after", [](Objects& o) { o.c1->transform().SetParent(&o.p->transform()); },
         [](Objects& o) { o.c1->transform().SetParent(nullptr); }, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        Objects o{&world.CreateObject("p"), &world.CreateObject("c1"), &world.CreateObject("c2"),
                  &world.CreateObject("other")};
        // A null change means that this row does nothing at this point.
        if (c.before) c.before(o);
        world.Destroy(*o.p);
        EXPECT_EQ(o.c1->destroying(), c.markedC1);
        EXPECT_EQ(o.c2->destroying(), c.markedC2);
        if (c.after) c.after(o);
        // Taken while all four objects still exist, since the raw pointers in o may not be
        // followed once the step has destroyed them.
        Handle<SceneObject> p(o.p), c1(o.c1), c2(o.c2), other(o.other);
        world.Step(0.1f);
        EXPECT_FALSE(p);
        EXPECT_EQ(static_cast<bool>(c1), c.aliveC1);
        EXPECT_EQ(static_cast<bool>(c2), c.aliveC2);
        // The bystander has to survive in every row, also when c1 was moved under it.
        EXPECT_TRUE(other);
    }
}

// The world that class-wide calls (Time, Instantiate, ...) reach: the newest one alive, or the one
// stepping a frame; with none alive they find nothing and Current says so.
TEST(CurrentWorld, IsTheNewestAliveOrTheOneInItsFrame) {
    // Some world may already be alive when the test starts. It is remembered so that the end of
    // the test can expect the same state again.
    World* outside = World::CurrentOrNull();
    {
        World first;
        EXPECT_EQ(&World::Current(), &first);
        {
            World second;
            EXPECT_EQ(&World::Current(), &second);
            class Seer : public Component {
            public:
                void OnTick() override { seen = World::CurrentOrNull(); }
                World* seen = nullptr;
            };
            // Placed in the older world, which is not the current one, so the pointer seen in the
            // tick shows whether the step switched worlds.
            Seer& seer = first.CreateObject("seer").AddComponent<Seer>();
            first.Step(0.1f);
            EXPECT_EQ(seer.seen, &first) << "a frame makes its world current";
            EXPECT_EQ(&World::Current(), &second) << "and gives the place back";
        }
        // The second world is destroyed by now, and the place falls back to the one made before
        // it.
        EXPECT_EQ(&World::Current(), &first);
    }
    EXPECT_EQ(World::CurrentOrNull(), outside);
    // Current can only throw when no world is alive, so the check is left out if one existed
    // before the test.
    if (!outside) {
        EXPECT_THROW(World::Current(), std::logic_error);
    }
}

/*
 * Checks that the memory of destroyed objects and components is used again, and that nothing of
 * the earlier life shows through. A template builds an object with one logging component, the test
 * alters and retires it, and the next instantiation must land at the same address with the
 * template's fields, a new id and a full run of hooks. Memory becomes spare only once the frame
 * after Destroy has ended, so the tests step the world before they count spares. The later tests
 * fill the spares ahead of time with Reserve, which is accepted only between frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Shared by all Recycled components in the process, so the fixture empties it before each test.
std::vector<std::string> g_log;

// Logs its hooks with the value it holds; its other fields change during its life.
class Recycled : public Component {
    ENGINE_COMPONENT(Recycled, Component)
public:
    int value = 1;
    std::vector<int> seen;
    std::string note = "new";
    void OnCreate() override { g_log.push_back("create " + std::to_string(value)); }
    void OnEnabled() override { g_log.push_back("enabled"); }
    void OnActivate() override { g_log.push_back("activate " + std::to_string(value)); }
    void OnTick() override {
        // Grows with each tick, so a component whose memory was reused without being constructed
        // anew would still hold entries.
        seen.push_back(value);
        g_log.push_back("tick");
    }
    void OnDisabled() override { g_log.push_back("disabled"); }
    void OnDestroyed() override { g_log.push_back("destroyed"); }
};

// Stays out of the log; mark is there to show whether a value outlived its component.
class Other : public Component {
    ENGINE_COMPONENT(Other, Component)
public:
    int mark = 0;
};

// Made without registering: it answers with the type of its base.
class Unlisted : public Other {
public:
    double extra[8] = {};
};

class RecycledTemplate : public Template {
public:
    RecycledTemplate(std::string key, std::string tag, int layer, int value)
        : tag_(std::move(tag)), layer_(layer), value_(value) {
        // key_ belongs to the base class, so it cannot be set in the initializer list above.
        key_ = std::move(key);
    }
    // The value is assigned after AddComponent has returned, yet the log below reads "create 5"
    // and not the default "create 1". OnCreate therefore runs after Build is done, and a hook can
    // rely on the tag, layer, parent and value set here.
    SceneObject& Build(World& world, Transform* parent) const override {
        SceneObject& g = world.CreateUnbuilt(key_);
        g.SetTag(tag_);
        g.SetLayer(layer_);
        if (parent) g.transform().SetParent(parent, false);
        g.AddComponent<Recycled>().value = value_;
        return g;
    }

private:
    std::string tag_;
    int layer_;
    int value_;
};

class ObjectReuseTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void Step() { world.Step(0.1f); }
    // Destroys the object and ends the frame, so its memory is free for the next one made.
    void Retire(SceneObject& g) {
        // The object still ticks in the Step that follows, and its disabled and destroyed hooks
        // run after that tick. Afterwards the reference is good only for comparing its address.
        world.Destroy(g);
        Step();
    }

    World world;
    RecycledTemplate enemy{"Enemy", "Enemy", 9, 5};
};

// The first life changes the name, tag, layer, transform and component fields, so that each check
// on the second life would catch a value left behind.
TEST_F(ObjectReuseTest, ReusedObjectHasTheTemplateFieldsNotThoseOfItsLastLife) {
    SceneObject& first = *world.Instantiate(enemy, Vec3(1, 2, 0));
    Recycled& firstComponent = *first.GetComponent<Recycled>();
    Step();
    first.SetName("Renamed");
    first.SetTag("Changed");
    first.SetLayer(3);
    first.transform().SetLocalScale({2, 3, 1});
    first.transform().SetLocalEulerAngles({0, 0, 45});
    firstComponent.value = 99;
    firstComponent.note = "old";
    firstComponent.SetEnabled(false);
    // The addresses are taken while both are alive, since after Retire there is no object left to
    // ask.
    const void* objectMemory = &first;
    const void* componentMemory = &firstComponent;
    Retire(first);
    // Without this, a match of addresses below could come from the allocator by chance and not
    // from the world's spares.
    ASSERT_EQ(world.spareObjectCount(), 1u);

    SceneObject& second = *world.Instantiate(enemy, Vec3(4, 5, 0));
    Recycled& c = *second.GetComponent<Recycled>();
    EXPECT_EQ(static_cast<const void*>(&second), objectMemory);  // the same memory, reused
    EXPECT_EQ(static_cast<const void*>(&c), componentMemory);
    EXPECT_EQ(world.spareObjectCount(), 0u);
    EXPECT_EQ(second.name(), "Enemy");
    EXPECT_EQ(second.tag(), "Enemy");
    EXPECT_EQ(second.layer(), 9);
    EXPECT_TRUE(second.activeSelf());
    EXPECT_FALSE(second.destroying());
    EXPECT_EQ(second.scene(), 0);
    EXPECT_EQ(second.components().size(), 1u);
    EXPECT_EQ(second.transform().position(), Vec3(4, 5, 0));
    EXPECT_EQ(second.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(second.transform().localEulerAngles(), Vec3());
    EXPECT_EQ(second.transform().parent(), nullptr);
    EXPECT_EQ(c.value, 5);
    EXPECT_TRUE(c.seen.empty());
    EXPECT_EQ(c.note, "new");
    EXPECT_TRUE(c.enabled());
    // No frame has run since Instantiate, and OnActivate waits for the next Step.
    EXPECT_FALSE(c.activated());
}

TEST_F(ObjectReuseTest, ReusedObjectGoesThroughEveryHookInTheOrderOfANewOne) {
    // Runs one whole life and returns a copy of its log, so a fresh object and a reused one can be
    // held to the same list.
    auto life = [&] {
        g_log.clear();
        SceneObject& g = *world.Instantiate(enemy);
        Step();
        Step();
        Retire(g);
        return g_log;
    };
    // Instantiate logs create and enabled, and the first Step logs activate and a tick. The second
    // Step adds one tick, and the Step inside Retire adds the third before the object goes.
    const std::vector<std::string> expected{"create 5", "enabled", "activate 5", "tick",
                                            "tick",     "tick",    "disabled",   "destroyed"};
    EXPECT_EQ(life(), expected);
    ASSERT_EQ(world.spareObjectCount(), 1u);
    EXPECT_EQ(life(), expected);  // built in the memory the first left
}

TEST_F(ObjectReuseTest, HandlesAndIdsOfTheLastLifeReadEmpty) {
    SceneObject& first = *world.Instantiate(enemy);
    Handle<SceneObject> oldObject(&first);
    Handle<Recycled> oldComponent(first.GetComponent<Recycled>());
    // The id is copied out because the object cannot be asked for it after its memory has been
    // taken over.
    const ObjectId oldId = first.id();
    Step();
    Retire(first);

    SceneObject& second = *world.Instantiate(enemy);
    ASSERT_EQ(&second, &first);  // same memory, so only the id tells the lives apart
    EXPECT_NE(second.id(), oldId);
    EXPECT_FALSE(oldObject);
    EXPECT_FALSE(oldComponent);
    EXPECT_EQ(world.Get(oldId), nullptr);
    EXPECT_FALSE(world.IsAlive(oldId));
    // A handle made from the new component does resolve, so the old handles are empty because
    // their life ended and not because the memory is unusable.
    Handle<Recycled> fresh(second.GetComponent<Recycled>());
    EXPECT_EQ(fresh.get(), second.GetComponent<Recycled>());
    EXPECT_EQ(world.Get(second.id()), &second);
}

TEST_F(ObjectReuseTest, TagAndNameIndexesForgetTheLastLife) {
    SceneObject& first = *world.Instantiate(enemy);
    first.SetTag("Boss");
    first.SetName("Big");
    // Gets no tag, so it is listed as "Untagged" and shows that clearing one object from the
    // indexes leaves others in place.
    SceneObject& bystander = world.CreateObject("Bystander");
    Retire(first);
    EXPECT_EQ(world.FindWithTag("Boss"), nullptr);
    EXPECT_EQ(world.Find("Big"), nullptr);

    SceneObject& second = *world.Instantiate(enemy);
    ASSERT_EQ(&second, &first);
    // Asked again now that the same address is live: an index entry left from the first life would
    // find the new object under its old tag or name.
    EXPECT_EQ(world.FindWithTag("Boss"), nullptr);
    EXPECT_EQ(world.Find("Big"), nullptr);
    EXPECT_EQ(world.FindAllWithTag("Enemy"), std::vector<SceneObject*>{&second});
    EXPECT_EQ(world.Find("Enemy"), &second);
    EXPECT_EQ(world.FindWithTag("Untagged"), &bystander);
    EXPECT_TRUE(second.CompareTag("Enemy"));
    // Compares the whole map, so "Boss" must have no entry at all, not even one with a count of
    // zero.
    EXPECT_EQ(world.CountPerTag(), (std::map<std::string, size_t>{{"Enemy", 1}, {"Untagged", 1}}));
    // Retagging a reused object must move it between the lists, leaving "Enemy" empty.
    second.SetTag("Boss");
    EXPECT_EQ(world.FindWithTag("Boss"), &second);
    EXPECT_EQ(world.CountWithTag("Enemy"), 0u);
}

// Spares are kept per component type. One Other and one Unlisted are retired together, and only
// the first may end up among the spares of Other, although both answer with that type.
TEST_F(ObjectReuseTest, ComponentMemoryIsReusedOnlyByItsOwnType) {
    SceneObject& a = world.CreateObject("a");
    Other& other = a.AddComponent<Other>();
    other.mark = 7;
    const void* otherMemory = &other;
    SceneObject& b = world.CreateObject("b");
    b.AddComponent<Unlisted>();
    // Destroyed without a Step of its own; the one inside Retire(b) ends the frame for both
    // objects.
    world.Destroy(a);
    Retire(b);
    // The unlisted subclass is larger than its base: its memory goes back instead of joining
    // the base's spares.
    EXPECT_EQ(world.spareComponentCount(Other::StaticType()), 1u);
    EXPECT_EQ(world.spareComponentCount(Recycled::StaticType()), 0u);

    SceneObject& c = world.CreateObject("c");
    c.AddComponent<Recycled>();
    EXPECT_EQ(world.spareComponentCount(Other::StaticType()), 1u) << "another type leaves it alone";
    Other& again = c.AddComponent<Other>();
    EXPECT_EQ(static_cast<const void*>(&again), otherMemory);
    // The first life left 7 here, so 0 proves that the constructor ran again in the old memory.
    EXPECT_EQ(again.mark, 0);
    EXPECT_EQ(world.spareComponentCount(Other::StaticType()), 0u);

    // By type, as the loader adds them, the same memory is taken.
    Retire(c);
    SceneObject& d = world.CreateObject("d");
    auto& byType = static_cast<Other&>(d.AddComponent(Other::StaticType()));
    EXPECT_EQ(static_cast<const void*>(&byType), otherMemory);
    EXPECT_EQ(byType.mark, 0);
}

TEST_F(ObjectReuseTest, ChildrenAreReusedAsObjectsOfTheirOwn) {
    SceneObject& parent = *world.Instantiate(enemy);
    SceneObject& child = *world.Instantiate(enemy, {}, {}, &parent.transform());
    Retire(parent);  // takes the child with it
    EXPECT_EQ(world.spareObjectCount(), 2u);
    SceneObject& next = *world.Instantiate(enemy);
    // Both pieces are spare and the test does not fix which is used first, so either address will
    // do.
    EXPECT_TRUE(&next == &parent || &next == &child);
    EXPECT_EQ(next.transform().parent(), nullptr);
    // Whichever piece was taken, neither the link to the parent nor the one to the child may
    // remain.
    EXPECT_EQ(next.transform().childCount(), 0u);
    EXPECT_EQ(world.objectCount(), 1u);
}

}  // namespace

namespace {

// Reserve fills the spares for a template without any trace in hooks, counts, tag lists, name
// lookups or roots. The three objects made next must then use up exactly those spares and behave
// like any new ones.
TEST_F(ObjectReuseTest, ReservedRoomIsNeverSeenAndIsTakenByTheNextObjectsMade) {
    SceneObject& live = *world.Instantiate(enemy, Vec3(1, 0, 0));
    // Lets the live object activate before the log is cleared, so that later only its ticks are
    // heard.
    Step();
    g_log.clear();
    const uint64_t created = world.createdCount();
    world.Reserve(enemy, 3);

    EXPECT_TRUE(g_log.empty()) << "no hook runs for reserved room";
    EXPECT_EQ(world.spareObjectCount(), 3u);
    EXPECT_EQ(world.spareComponentCount(Recycled::StaticType()), 3u);
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_EQ(world.createdCount(), created);
    EXPECT_EQ(world.CountOfType<Recycled>(), 1u);
    EXPECT_EQ(world.FindAllWithTag("Enemy"), std::vector<SceneObject*>{&live});
    EXPECT_EQ(world.AllWithTag("Enemy").size(), 1u);
    EXPECT_EQ(world.Find("Enemy"), &live);
    EXPECT_EQ(world.RootObjects(), std::vector<SceneObject*>{&live});
    Step();
    EXPECT_EQ(g_log, std::vector<std::string>{"tick"}) << "only the live object ticks";

    g_log.clear();
    std::vector<SceneObject*> made;
    for (int i = 0; i < 3; ++i) made.push_back(world.Instantiate(enemy, Vec3(static_cast<float>(i), 2, 0)));
    EXPECT_EQ(world.spareObjectCount(), 0u);
    EXPECT_EQ(world.spareComponentCount(Recycled::StaticType()), 0u);
    EXPECT_EQ(world.objectCount(), 4u);
    EXPECT_EQ(world.CountOfType<Recycled>(), 4u);
    Step();
    // The three new objects activate in this frame; the live one did so earlier and only adds its
    // tick, which makes 3 + 1 = 4 ticks.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "activate 5"), 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "tick"), 4);
    EXPECT_EQ(made[2]->transform().position(), Vec3(2, 2, 0));
}

TEST_F(ObjectReuseTest, ReserveInsideAFrameIsRefused) {
    class Reserver : public Component {
    public:
        World* world = nullptr;
        const Template* what = nullptr;
        // Becomes true only if Reserve threw a std::logic_error. A call that was accepted, or a
        // hook that did not run, leaves it false and fails the test.
        bool refused = false;
        void OnTick() override {
            try {
                world->Reserve(*what, 1);
            } catch (const std::logic_error&) {
                refused = true;
            }
        }
    };
    Reserver& r = world.CreateObject("r").AddComponent<Reserver>();
    // Both pointers have to be set before the first Step, as OnTick dereferences them without a
    // check.
    r.world = &world;
    r.what = &enemy;
    Step();
    Step();
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(world.spareObjectCount(), 0u);
}

}  // namespace

/*
 * Checks the contact pass: who is told about a new contact, in what order, and when. Boxes carry a
 * component that writes each contact it hears to a shared list; a test steps the world, takes the
 * list and compares it. Reactions run inside callbacks create, destroy or disable objects to show
 * what the running pass still delivers. Further tests cover leaving and coming back, ignored
 * layers, fields read from JSON and positions far from the origin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldReader.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Shared by all the log components and outlives each test's world, so the fixture clears it before
// every test.
std::vector<std::string> g_contacts;

// Writes "<own object>.<component> <- <other object>" for every contact it hears of.
class ContactLog : public Component {
    ENGINE_COMPONENT(ContactLog, Component)
public:
    std::string label = "log";
    void OnContact(Collider2D& other) override {
        g_contacts.push_back(sceneObject().name() + "." + label + " <- " + other.sceneObject().name());
    }
};

// Runs a reaction on its first contact.
class ContactReaction : public Component {
    ENGINE_COMPONENT(ContactReaction, Component)
public:
    std::function<void(Collider2D&)> react;
    void OnContact(Collider2D& other) override {
        // Runs for every contact the object gets, so a reaction must bear being called again.
        // Calling an empty std::function would throw, hence the check.
        if (react) react(other);
    }
};

class CollisionTest : public ::testing::Test {
protected:
    void SetUp() override { g_contacts.clear(); }

    // The log is added after the collider and before anything a test adds, so "log" comes first
    // among an object's entries.
    SceneObject& Box(const std::string& name, Vec2 pos, Vec2 size = {1, 1}, int layer = 0) {
        SceneObject& g = world.CreateObject(name);
        g.SetLayer(layer);
        g.transform().SetPosition(pos);
        g.AddComponent<BoxCollider2D>().SetSize(size);
        g.AddComponent<ContactLog>();
        return g;
    }
    // Needs an object that has a box; the pointer is not checked.
    static BoxCollider2D& ColliderOf(SceneObject& g) { return *g.GetComponent<BoxCollider2D>(); }
    // Swapping empties the shared list, so the next call returns just what was reported since this
    // one.
    std::vector<std::string> TakeContacts() {
        std::vector<std::string> out;
        out.swap(g_contacts);
        return out;
    }
    void Step() { world.Step(1.f / 120.f); }

    World world;
};

using Log = std::vector<std::string>;

TEST_F(CollisionTest, BeginIsReportedOnceToEveryComponentOfBothObjects) {
    SceneObject& a = Box("a", {0, 0});
    a.AddComponent<ContactLog>().label = "second";
    Box("b", {0.5f, 0.5f});
    Box("far", {5, 0});
    Step();
    // The pair is delivered to a first and then to b, and within a to its components in the order
    // they were added.
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "a.second <- b", "b.log <- a"}));
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(TakeContacts().empty()) << "a pair that stays touching is not reported again";
    // The pair is still counted as touching, although nothing was reported in the last three
    // passes.
    EXPECT_EQ(world.physics().lastPass().touchingPairs, 1u);
}

TEST_F(CollisionTest, SeparatingAndTouchingAgainReportsAgain) {
    Box("a", {0, 0});
    // The left edge is at 0.4 and a's right edge at 0.5, so they overlap by 0.1.
    SceneObject& b = Box("b", {0.9f, 0});
    Step();
    EXPECT_EQ(TakeContacts().size(), 2u);
    b.transform().SetPosition({1.1f, 0});  // a gap of 0.1
    Step();
    EXPECT_TRUE(TakeContacts().empty());
    EXPECT_EQ(world.physics().lastPass().touchingPairs, 0u);
    b.transform().SetPosition({1.0f, 0});  // edges meet: touching counts
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
}

TEST_F(CollisionTest, ObjectCreatedOverlappingReportsOnTheNextPass) {
    SceneObject& a = Box("a", {0, 0});
    auto& spawner = a.AddComponent<ContactReaction>();
    Box("trigger", {0.5f, 0});
    spawner.react = [this](Collider2D& other) {
        // The reaction also runs when a meets the spawned box; without the name check that contact
        // would create yet another one. The new box spans -1.1 to -0.1 and so touches a but not
        // the trigger, which starts at 0.
        if (other.sceneObject().name() == "trigger") Box("spawned", {-0.6f, 0});
    };
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- trigger", "trigger.log <- a"}))
        << "the newcomer waits for the next pass";
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- spawned", "spawned.log <- a"}));
}

TEST_F(CollisionTest, DestroyingInACallbackIsSafeAndDeferred) {
    // Three overlapping objects: pairs (a,b), (a,c), (b,c) are delivered in that order.
    SceneObject& a = Box("a", {0, 0});
    SceneObject& b = Box("b", {0.2f, 0});
    Box("c", {0.4f, 0});
    // Called for b and again for c, so a is passed to Destroy twice within one pass.
    a.AddComponent<ContactReaction>().react = [&](Collider2D& other) {
        world.Destroy(a);
        world.Destroy(other.sceneObject());
    };
    // Taken before the step, because the plain references must not be used once the objects are
    // gone; a handle turns false instead.
    Handle<SceneObject> ha(&a), hb(&b);
    Step();
    // Destruction waits for the end of the frame, so every contact of this pass still arrives.
    EXPECT_EQ(TakeContacts(),
              (Log{"a.log <- b", "b.log <- a", "a.log <- c", "c.log <- a", "b.log <- c", "c.log <- b"}));
    EXPECT_FALSE(ha);
    EXPECT_FALSE(hb);
    EXPECT_EQ(world.physics().registeredCount(), 0u) << "c was destroyed by a's second contact";
    Step();
    EXPECT_TRUE(TakeContacts().empty());
}

TEST_F(CollisionTest, ColliderDisabledByAnEarlierCallbackMissesItsLaterContacts) {
    SceneObject& a = Box("a", {0, 0});
    Box("b", {0.2f, 0});
    SceneObject& c = Box("c", {0.4f, 0});
    // Runs during the first pair, (a, b). The pairs (a, c) and (b, c) belong to the same pass but
    // are dropped when their turn comes, for c is disabled by then.
    a.AddComponent<ContactReaction>().react = [&](Collider2D&) { ColliderOf(c).SetEnabled(false); };
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
}

TEST_F(CollisionTest, CallbacksReachDisabledComponentsToo) {
    SceneObject& a = Box("a", {0, 0});
    // Disables the listener, not the collider: a disabled collider gets no contacts, while a
    // disabled component on a touching object still hears of them.
    a.GetComponent<ContactLog>()->SetEnabled(false);
    Box("b", {0.2f, 0});
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
}

// Ways a collider leaves the pass, and how it may come back.
struct LeaveCase {
    const char* name;
    // Gets both objects, so a case can act on the parent alone and show that its state reaches the
    // child.
    std::function<void(SceneObject& object, SceneObject& parent)> leave;
    std::function<void(SceneObject& object, SceneObject& parent)> comeBack;  // null: it cannot
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class CollisionLeaveTest : public CollisionTest, public ::testing::WithParamInterface<LeaveCase> {};

// Steps once with b present, makes it leave by the way under test, then checks contacts, overlaps
// and rays without it. Where the case allows, b comes back and must be reported as new.
TEST_P(CollisionLeaveTest, LeftColliderStopsReportingAndIsSkippedByQueries) {
    SceneObject& parent = world.CreateObject("parent");
    SceneObject& b = Box("b", {3, 0}, {1, 2});  // taller than the others: a ray from above meets it first
    b.transform().SetParent(&parent.transform());
    Box("a", {3.5f, 0});
    Step();
    EXPECT_EQ(TakeContacts().size(), 2u);

    GetParam().leave(b, parent);
    Step();  // a destroyed object goes at the end of the frame it was destroyed in
    // Spans 2.1 to 3.1 and so overlaps a, which starts at 3, as well as the place where b stands.
    Box("newcomer", {2.6f, 0});
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- newcomer", "newcomer.log <- a"}))
        << "b must not touch the newcomer";
    std::vector<Collider2D*> found = world.physics().OverlapBoxAll({3, 0}, {0.1f, 0.1f}, 0);
    for (Collider2D* c : found) EXPECT_NE(c->sceneObject().name(), "b");
    // The probe covers x 2.95 to 3.05, where a and the newcomer both reach; b would have made
    // three.
    EXPECT_EQ(found.size(), 2u);
    RayHit hit = world.physics().Raycast({3, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_NE(hit.collider->sceneObject().name(), "b");
    // The tops of the remaining boxes are at 0.5, so the ray from y 5 travels 4.5. It would have
    // met b's top at 1 after 4.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);

    // Nothing below may touch b when it was destroyed, as the reference is no longer valid.
    if (!GetParam().comeBack) return;
    GetParam().comeBack(b, parent);
    Step();
    Log got = TakeContacts();
    std::sort(got.begin(), got.end());
    // The newcomer and a have been touching all along, so their pair is missing from the log.
    EXPECT_EQ(got, (Log{"a.log <- b", "b.log <- a", "b.log <- newcomer", "newcomer.log <- b"}))
        << "coming back while overlapping is a new contact";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CollisionLeaveTest,
    ::testing::Values(
        LeaveCase{"DisabledCollider",
                  [](SceneObject& g, SceneObject&) { g.GetComponent<BoxCollider2D>()->SetEnabled(false); },
                  [](SceneObject& g, SceneObject&) { g.GetComponent<BoxCollider2D>()->SetEnabled(true); }},
        LeaveCase{"InactiveObject", [](SceneObject& g, SceneObject&) { g.SetActive(false); },
                  [](SceneObject& g, SceneObject&) { g.SetActive(true); }},
        LeaveCase{"InactiveParent", [](SceneObject&, SceneObject& p) { p.SetActive(false); },
                  [](SceneObject&, SceneObject& p) { p.SetActive(true); }},
        LeaveCase{"DestroyedObject", [](SceneObject& g, SceneObject&) { World::Current().Destroy(g); },
                  nullptr}),
    [](const ::testing::TestParamInfo<LeaveCase>& row) { return std::string(row.param.name); });

TEST_F(CollisionTest, ColliderReenabledBeforeThePassStillReportsANewBegin) {
    Box("a", {0, 0});
    SceneObject& b = Box("b", {0.5f, 0});
    Step();
    TakeContacts();
    ColliderOf(b).SetEnabled(false);
    // The collider ends as it began, but leaving even briefly forgets its contacts, so the pair
    // counts as new.
    ColliderOf(b).SetEnabled(true);
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
}

TEST_F(CollisionTest, LayerMatrixKeepsIgnoredPairsOutOfThePass) {
    CollisionSystem& physics = world.physics();
    physics.IgnoreLayerCollision(8, 9);
    physics.IgnoreLayerCollision(8, 8);
    Box("bullet1", {0, 0}, {1, 1}, 8);
    Box("bullet2", {0.1f, 0}, {1, 1}, 8);
    Box("enemy", {0.2f, 0}, {1, 1}, 9);
    Box("ally", {0.3f, 0}, {1, 1}, 10);
    Step();
    Log got = TakeContacts();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Log{"ally.log <- bullet1", "ally.log <- bullet2", "ally.log <- enemy",
                        "bullet1.log <- ally", "bullet2.log <- ally", "enemy.log <- ally"}));
    // Four overlapping boxes make six pairs. Layers 8 and 9 take away two and 8 with itself one,
    // which leaves the ally with each of the others.
    EXPECT_EQ(physics.lastPass().broadPhasePairs, 3u) << "ignored pairs are never formed";
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(physics.GetIgnoreLayerCollision(9, 10));

    // Nothing moves, yet the next pass forms the two bullet and enemy pairs. The ally's pairs are
    // not repeated, and the bullets still ignore each other.
    physics.IgnoreLayerCollision(8, 9, false);
    Step();
    got = TakeContacts();
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Log{"bullet1.log <- enemy", "bullet2.log <- enemy", "enemy.log <- bullet1",
                        "enemy.log <- bullet2"}));
}

TEST_F(CollisionTest, LayerChangeTakesEffectOnTheNextPass) {
    world.physics().IgnoreLayerCollision(3, 4);
    Box("a", {0, 0}, {1, 1}, 3);
    SceneObject& b = Box("b", {0.5f, 0}, {1, 1}, 4);
    Step();
    EXPECT_TRUE(TakeContacts().empty());
    // Layer 5 is not ignored by 3, so the pair that overlapped all along is reported as a new
    // contact.
    b.SetLayer(5);
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
}

TEST_F(CollisionTest, BadLayerIndexIsRejectedWithTheIndex) {
    try {
        // One past the highest index, 31. The message must contain the number so that the caller
        // can find the bad value.
        world.physics().IgnoreLayerCollision(3, 32);
        FAIL() << "expected an error";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("32"), std::string::npos) << e.what();
    }
    EXPECT_THROW(world.physics().GetIgnoreLayerCollision(-1, 0), std::out_of_range);
}

// What a template loader hands the fields; colliders need none of it.
class NoContext : public LoadContext {
public:
    AssetDatabase* assets() override { return nullptr; }
    // Drops the work it is given, which would lose any field that is resolved later; the fields
    // read here are plain values.
    void Defer(std::function<void()>) override {}
    SceneObject* FindByPath(std::string_view) override { return nullptr; }
};

TEST_F(CollisionTest, DesignerFieldsAreKnownByNameAndCheckTheirValues) {
    // Looked up before the test creates a box, so the type must be registered without an instance.
    const TypeInfo* type = TypeRegistry::Instance().Find("BoxCollider2D");
    ASSERT_NE(type, nullptr) << "a template can name the box before any exists";
    EXPECT_TRUE(type->IsA(Collider2D::StaticType()));
    BoxCollider2D& box = ColliderOf(Box("a", {0, 0}));
    EXPECT_EQ(box.size(), (Vec2{1, 1}));
    NoContext ctx;
    ReadField(*type->FindField("size"), box, nlohmann::json::parse("[2, 3]"), ctx);
    ReadField(*type->FindField("offset"), box, nlohmann::json::parse("[1, -1]"), ctx);
    ReadField(*type->FindField("isTrigger"), box, nlohmann::json::parse("false"), ctx);
    EXPECT_EQ(box.size(), (Vec2{2, 3}));
    EXPECT_EQ(box.offset(), (Vec2{1, -1}));
    EXPECT_FALSE(box.isTrigger);
    EXPECT_THROW(ReadField(*type->FindField("size"), box, nlohmann::json::parse("\"big\""), ctx), LoadError);
    // The centre is the offset (1, -1), so the lower corner is 1 - 1 = 0 and -1 - 1.5 = -2.5. This
    // also shows that the failed read just before left the size at (2, 3).
    EXPECT_EQ(box.bounds(), (Rect{0, -2.5f, 2, 3})) << "offset and size where the object is now";
}

TEST_F(CollisionTest, ContactsAreReportedForObjectsFarOutsideTheGrid) {
    Box("a", {1000, -2000});
    Box("b", {1000.5f, -2000});
    Box("c", {1003, -2000});  // clamped into the same border cell, yet apart
    Step();
    EXPECT_EQ(TakeContacts(), (Log{"a.log <- b", "b.log <- a"}));
    // The box at 1003 starts 1.5 beyond the end of b, so sharing a cell must not be enough to
    // count as a pair.
    EXPECT_EQ(world.physics().lastPass().broadPhasePairs, 1u);
}

}  // namespace

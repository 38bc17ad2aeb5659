/*
 * Checks that a collider built in the memory of a destroyed one inherits no contact pair,
 * registration or disabled state from it. A Shot is destroyed and a second one must land at the
 * same address, or the case is not exercised. LifeLog numbers the objects, so Shot#1 and Shot#3
 * can be told apart although they share an address. Contacts are logged when they begin, and Heard
 * empties the log between checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Both globals outlive the fixture, so SetUp resets them; otherwise the expected life numbers
// would depend on the tests run before.
std::vector<std::string> g_heard;
int g_lives = 0;

// Numbers each life of its object and writes "<name>#<life> <- <other name>" for each contact.
class LifeLog : public Component {
    ENGINE_COMPONENT(LifeLog, Component)
public:
    int life = 0;
    void OnCreate() override { life = ++g_lives; }
    void OnContact(Collider2D& other) override {
        g_heard.push_back(sceneObject().name() + "#" + std::to_string(life) + " <- " +
                          other.sceneObject().name());
    }
};

class BoxTemplate : public Template {
public:
    explicit BoxTemplate(std::string key) { key_ = std::move(key); }
    SceneObject& Build(World& world, Transform*) const override {
        SceneObject& g = world.CreateUnbuilt(key_);
        g.AddComponent<BoxCollider2D>();
        g.AddComponent<LifeLog>();
        return g;
    }
};

class ColliderReuseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
        g_lives = 0;
    }
    void Step() { world.Step(1.f / 120.f); }
    // What was heard since the last call, in name order (the pass orders pairs by registration).
    std::vector<std::string> Heard() {
        std::vector<std::string> out;
        out.swap(g_heard);
        std::sort(out.begin(), out.end());
        return out;
    }
    // A touches B; A is destroyed and its memory taken by a new A at `where`.
    SceneObject& ReplaceTouchingBox(Vec2 where) {
        // The order of building gives the numbers: this Shot is life 1, the wall 2, and the Shot
        // built again 3.
        SceneObject& a = *world.Instantiate(shot, Vec3(0, 0, 0));
        world.Instantiate(wall, Vec3(0.5f, 0, 0));
        Step();
        EXPECT_EQ(Heard(), (Log{"Shot#1 <- Wall", "Wall#2 <- Shot"}));
        world.Destroy(a);
        // The destroyed object has to be gone before its memory can be taken, hence a step between
        // Destroy and Instantiate.
        Step();
        SceneObject& again = *world.Instantiate(shot, Vec3(where));
        // Not ASSERT_EQ, because gtest's fatal macros need a function that returns void.
        EXPECT_EQ(&again, &a) << "the test needs the memory to be reused";
        return again;
    }

    using Log = std::vector<std::string>;
    World world;
    BoxTemplate shot{"Shot"};
    BoxTemplate wall{"Wall"};
};

TEST_F(ColliderReuseTest, ReusedColliderOnThePlaceOfItsLastLifeBeginsANewContact) {
    ReplaceTouchingBox({0, 0});
    Step();
    EXPECT_EQ(Heard(), (Log{"Shot#3 <- Wall", "Wall#2 <- Shot"}))
        << "the pair of the last life does not hide the new one's begin";
    Step();
    EXPECT_TRUE(Heard().empty());
    // The pair still touches and is counted, but it is no longer new and so is not reported.
    EXPECT_EQ(world.physics().lastPass().touchingPairs, 1u);
}

TEST_F(ColliderReuseTest, ReusedColliderElsewhereHasNoContactOrOverlapOfItsLastLife) {
    SceneObject& again = ReplaceTouchingBox({5, 0});
    Step();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(world.physics().lastPass().touchingPairs, 0u);
    EXPECT_EQ(world.physics().registeredCount(), 2u);
    std::vector<Collider2D*> found;
    // The query covers x -0.4 to -0.2. A unit box at 0 would lie there, while the wall at 0.5 only
    // begins at 0.
    world.physics().OverlapBoxNonAlloc({-0.3f, 0}, {0.2f, 0.2f}, 0, found);
    EXPECT_TRUE(found.empty()) << "nothing is left where the last life was";
    EXPECT_EQ(world.physics().OverlapBox({5, 0}, {0.2f, 0.2f}, 0), again.GetComponent<BoxCollider2D>());
}

TEST_F(ColliderReuseTest, ReusedColliderDisabledInItsLastLifeStartsEnabledAndRegistered) {
    SceneObject& a = *world.Instantiate(shot, Vec3(0, 0, 0));
    world.Instantiate(wall, Vec3(0.5f, 0, 0));
    a.GetComponent<BoxCollider2D>()->SetEnabled(false);
    Step();
    EXPECT_TRUE(Heard().empty());
    world.Destroy(a);
    Step();
    SceneObject& again = *world.Instantiate(shot, Vec3(0, 0, 0));
    ASSERT_EQ(&again, &a);
    // Checked before the next step, so Instantiate itself must have registered the collider.
    EXPECT_TRUE(again.GetComponent<BoxCollider2D>()->registered());
    Step();
    EXPECT_EQ(Heard(), (Log{"Shot#3 <- Wall", "Wall#2 <- Shot"}));
}

}  // namespace

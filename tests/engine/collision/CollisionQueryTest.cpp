/*
 * Checks box overlaps and raycasts against a small world of named boxes. Tests place boxes,
 * usually step the world once so that the collision system takes in their placement, then query
 * and compare object names. One test pins down which placement a query sees between passes,
 * another queries from inside a contact callback. Rays run as a table of cases over one fixed
 * scene, and the last test repeats the queries through the static facade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/CollisionQuery.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

class CollisionQueryTest : public ::testing::Test {
protected:
    // The size is the full width and height, so a unit box at x 3 spans 2.5 to 3.5. The angle is
    // in degrees about z, and the z of the position matters to queries that return a single
    // collider.
    BoxCollider2D& Box(const std::string& name, Vec3 pos, Vec2 size = {1, 1}, int layer = 0,
                       float angle = 0) {
        SceneObject& g = world.CreateObject(name);
        g.SetLayer(layer);
        g.transform().SetPosition(pos);
        g.transform().SetEulerAngles({0, 0, angle});
        auto& c = g.AddComponent<BoxCollider2D>();
        c.SetSize(size);
        return c;
    }
    // A null collider becomes a word, so a miss can be compared like any other result.
    static std::string NameOf(const Collider2D* c) { return c ? c->sceneObject().name() : "nothing"; }
    // Sorted, so the tests do not depend on the order in which a query returns its colliders.
    // Duplicates stay and would fail the comparison.
    static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
        std::vector<std::string> out;
        for (Collider2D* c : cs) out.push_back(NameOf(c));
        std::sort(out.begin(), out.end());
        return out;
    }
    World world;
};

TEST_F(CollisionQueryTest, OverlapBoxPicksLowestZAndHonoursTheLayerMask) {
    Box("back", {0, 0, 5});
    Box("front", {0.3f, 0, -2});
    Box("middle", {-0.3f, 0, 0}, {1, 1}, 3);
    // Has the lowest z of all but spans x 3.5 to 4.5, outside the query box, so depth must be
    // compared among the hits alone.
    Box("away", {4, 0, -10});
    world.Step(0.01f);
    CollisionSystem& p = world.physics();
    EXPECT_EQ(NameOf(p.OverlapBox({0, 0}, {0.5f, 0.5f}, 0)), "front");
    // The front box has the lower z, but its layer 0 is not in the mask.
    EXPECT_EQ(NameOf(p.OverlapBox({0, 0}, {0.5f, 0.5f}, 0, 1 << 3)), "middle");
    EXPECT_EQ(NameOf(p.OverlapBox({0, 0}, {0.5f, 0.5f}, 0, 1 << 4)), "nothing");
    EXPECT_EQ(Names(p.OverlapBoxAll({0, 0}, {0.5f, 0.5f}, 0)),
              (std::vector<std::string>{"back", "front", "middle"}));
    EXPECT_EQ(Names(p.OverlapBoxAll({0, 0}, {0.5f, 0.5f}, 0, ~(1 << 3))),
              (std::vector<std::string>{"back", "front"}));
    EXPECT_EQ(Names(p.OverlapBoxAll({2, 3}, {0.5f, 0.5f}, 0)), std::vector<std::string>{});
}

TEST_F(CollisionQueryTest, TurnedQueryBoxIsExact) {
    // Spans 0.95 to 1.45 on both axes, so the straight square overlaps it by 0.05 near (1, 1).
    Box("corner", {1.2f, 1.2f}, {0.5f, 0.5f});
    world.Step(0.01f);
    // A 2x2 square at the origin reaches (1, 1); turned 45 degrees it reaches only 1.41 along the axes.
    EXPECT_EQ(NameOf(world.physics().OverlapBox({0, 0}, {2, 2}, 0)), "corner");
    // The bounds of the turned square still reach 1.41 on both axes and cover the corner box. The
    // square itself ends where |x| + |y| is 1.41, while the nearest corner has 1.9, so a test of
    // bounds alone would wrongly report a hit.
    EXPECT_EQ(NameOf(world.physics().OverlapBox({0, 0}, {2, 2}, 45)), "nothing");
}

TEST_F(CollisionQueryTest, NonAllocFillsTheCallersVectorAndClearsItFirst) {
    Box("a", {0, 0});
    Box("b", {0.5f, 0});
    world.Step(0.01f);
    // Stale nulls that would show up as "nothing" in the names if the query appended without
    // clearing.
    std::vector<Collider2D*> results{nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(world.physics().OverlapBoxNonAlloc({0.25f, 0}, {0.2f, 0.2f}, 0, results), 2u);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"a", "b"}));
    // A miss must empty the vector too, or the caller would read the two earlier hits again.
    EXPECT_EQ(world.physics().OverlapBoxNonAlloc({9, 0}, {0.2f, 0.2f}, 0, results), 0u);
    EXPECT_TRUE(results.empty());
}

TEST_F(CollisionQueryTest, QueriesSeeTheLastSyncedPlacementAndNewcomersWhereTheyAre) {
    BoxCollider2D& mover = Box("mover", {0, 0});
    world.Step(0.01f);
    // Moving the transform does not reach the queries until the next sync or step.
    mover.sceneObject().transform().SetPosition({5, 0});
    EXPECT_EQ(NameOf(world.physics().OverlapBox({0, 0}, {0.2f, 0.2f}, 0)), "mover")
        << "placement of the last pass";
    // Has not been through a pass yet, but is found at once where it was created.
    Box("newcomer", {-5, 0});
    EXPECT_EQ(NameOf(world.physics().OverlapBox({-5, 0}, {0.2f, 0.2f}, 0)), "newcomer");
    // Brings placements up to date without running a frame; the mover is now found at 5 and no
    // longer at 0.
    world.physics().SyncTransforms();
    EXPECT_EQ(NameOf(world.physics().OverlapBox({0, 0}, {0.2f, 0.2f}, 0)), "nothing");
    EXPECT_EQ(NameOf(world.physics().OverlapBox({5, 0}, {0.2f, 0.2f}, 0)), "mover");
    EXPECT_EQ(NameOf(world.physics().OverlapBox({-5, 0}, {0.2f, 0.2f}, 0)), "newcomer");
}

TEST_F(CollisionQueryTest, QueryFromAContactCallbackSeesThisPass) {
    struct Blast : Component {
        const TypeInfo& Type() const override { return Component::StaticType(); }
        std::vector<std::string> hit;
        void OnContact(Collider2D&) override {
            // Covers x -8 to 8 and y -4.5 to 4.5, which leaves out the box starting at x 8.5. The
            // bomb finds itself as well, since a query does not exclude the caller's own collider.
            for (Collider2D* c : World::Current().physics().OverlapBoxAll({0, 0}, {16, 9}, 0))
                hit.push_back(c->sceneObject().name());
        }
    };
    BoxCollider2D& bomb = Box("bomb", {0, 0});
    auto& blast = bomb.sceneObject().AddComponent<Blast>();
    // The one box that touches the bomb, so the callback runs once; a second contact would append
    // all the names again.
    Box("enemy", {0.5f, 0});
    Box("bystander", {-6, 3});
    Box("outside", {9, 0});
    world.Step(0.01f);
    std::sort(blast.hit.begin(), blast.hit.end());
    EXPECT_EQ(blast.hit, (std::vector<std::string>{"bomb", "bystander", "enemy"}));
}

// One ray and what it should meet. For a miss the last three fields are not compared. The fraction
// is the hit distance over the ray length, as in 2.5 / 10 = 0.25, and is 0 for an endless ray.
struct RayCase {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float distance;
    int mask;
    bool startInColliders;
    const char* hit;  // "nothing" for a miss
    float hitDistance;
    Vec2 normal;
    float fraction;
};
void PrintTo(const RayCase& c, std::ostream* os) {
    *os << c.name;
}

class CollisionRayTest : public CollisionQueryTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(CollisionRayTest, FirstHitAlongTheRay) {
    // near: x 2.5..3.5; far (layer 2): x 5.5..6.5; diamond: a unit square turned 45 degrees at (0, 4).
    Box("near", {3, 0});
    Box("far", {6, 0}, {1, 1}, 2);
    Box("diamond", {0, 4}, {1, 1}, 0, 45);
    world.Step(0.01f);
    const RayCase& c = GetParam();
    world.physics().queriesStartInColliders = c.startInColliders;
    RayHit hit = world.physics().Raycast(c.origin, c.direction, c.distance, c.mask);
    ASSERT_EQ(NameOf(hit.collider), c.hit);
    // A miss has no point or normal to compare, and its name has already been checked.
    if (!hit) return;
    EXPECT_NEAR(hit.distance, c.hitDistance, 1e-4f);
    // Distances are in world units whatever the length of the direction, so {5, 0} must give the
    // same point as {1, 0}.
    Vec2 unit = c.direction.Normalized();
    EXPECT_NEAR(hit.point.x, c.origin.x + unit.x * c.hitDistance, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.origin.y + unit.y * c.hitDistance, 1e-4f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f);
    EXPECT_NEAR(hit.fraction, c.fraction, 1e-4f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
// Half the diagonal of a unit square: how far the diamond's corners lie from its centre, and the
// size of each part of its face normals.
constexpr float kHalfRoot2 = 0.70710678f;

// In the slanted case the ray climbs at x 0.2. The diamond's lowest corner is at y 4 - 0.707 =
// 3.293 and its edge rises one unit per unit of x, so the hit is at 3.493. At x 0.75 the ray
// passes the corner at 0.707. A ray starting inside a box reports distance 0 and a normal against
// its direction, or skips that box when the flag is off, reaching the far one at 5.5 - 3 = 2.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionRayTest,
    ::testing::Values(
        RayCase{"NearestOfTwo", {0, 0}, {1, 0}, 10, ~0, true, "near", 2.5f, {-1, 0}, 0.25f},
        RayCase{"UnnormalisedDirection", {0, 0}, {5, 0}, 10, ~0, true, "near", 2.5f, {-1, 0}, 0.25f},
        RayCase{"Unbounded", {0, 0}, {1, 0}, kInf, ~0, true, "near", 2.5f, {-1, 0}, 0},
        RayCase{"VeryLong", {0, 0}, {1, 0}, 1e9f, ~0, true, "near", 2.5f, {-1, 0}, 2.5e-9f},
        RayCase{"TooShort", {0, 0}, {1, 0}, 2.4f, ~0, true, "nothing", 0, {}, 0},
        RayCase{"MaskSkipsNearer", {0, 0}, {1, 0}, 10, 1 << 2, true, "far", 5.5f, {-1, 0}, 0.55f},
        RayCase{"FromTheOtherSide", {10, 0}, {-1, 0}, 10, ~0, true, "far", 3.5f, {1, 0}, 0.35f},
        RayCase{"TurnedBoxSlantedFace",
                {0.2f, 0},
                {0, 1},
                10,
                ~0,
                true,
                "diamond",
                4 - kHalfRoot2 + 0.2f,
                {kHalfRoot2, -kHalfRoot2},
                (4 - kHalfRoot2 + 0.2f) / 10},
        RayCase{"PassesBesideTheDiamond", {0.75f, 0}, {0, 1}, 10, ~0, true, "nothing", 0, {}, 0},
        RayCase{"StartingInsideHitsAtOnce", {3, 0}, {1, 0}, 10, ~0, true, "near", 0, {-1, 0}, 0},
        RayCase{"StartingInsideIgnoredWhenAsked", {3, 0}, {1, 0}, 10, ~0, false, "far", 2.5f, {-1, 0}, 0.25f},
        RayCase{"ZeroDirection", {0, 0}, {0, 0}, 10, ~0, true, "nothing", 0, {}, 0},
        RayCase{"NegativeDistance", {0, 0}, {1, 0}, -1, ~0, true, "nothing", 0, {}, 0},
        RayCase{"NothingThatWay", {0, 0}, {-1, 0}, kInf, ~0, true, "nothing", 0, {}, 0}),
    [](const ::testing::TestParamInfo<RayCase>& row) { return std::string(row.param.name); });

TEST_F(CollisionQueryTest, FacadeUsesTheCurrentWorld) {
    Box("a", {0, 0}, {1, 1}, 8);
    world.physics().layers().SetName(8, "Bullet");
    world.Step(0.01f);
    EXPECT_EQ(CollisionQuery::NameToLayer("Bullet"), 8);
    EXPECT_EQ(CollisionSystem::NameToLayer("Bullet"), 8);
    EXPECT_EQ(CollisionQuery::NameToLayer("Nope"), -1);
    EXPECT_EQ(NameOf(CollisionQuery::OverlapBox({0, 0}, {0.1f, 0.1f}, 0)), "a");
    EXPECT_EQ(CollisionQuery::OverlapBoxAll({0, 0}, {0.1f, 0.1f}, 0, 1 << 8).size(), 1u);
    EXPECT_EQ(NameOf(CollisionQuery::Raycast({-3, 0}, {1, 0}).collider), "a");
    // Set through the facade and read from the world itself in the other order, which shows that
    // both use the same matrix.
    CollisionQuery::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(world.physics().GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(CollisionQuery::GetIgnoreLayerCollision(8, 9));
}

}  // namespace

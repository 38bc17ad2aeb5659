/*
 * Checks where boxes are taken to be and which pairs are found, from single shapes up to a crowd
 * of 600. The geometry rows put one question to the collision pass and to the overlap queries and
 * expect the same answer. The crowd test compares the reported pairs with a walk over all pairs
 * under several grids, then again after small moves. ContactTally carries the results out by
 * appending index pairs to a vector the test owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/ColliderGeometry.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Counts the contacts its object hears of, by the other object's index.
class ContactTally : public Component {
    ENGINE_COMPONENT(ContactTally, Component)
public:
    int index = 0;
    // Not owned, and OnContact uses it without a null check, so it has to be set before the world
    // steps.
    std::vector<std::pair<int, int>>* sink = nullptr;
    void OnContact(Collider2D& other) override {
        // Own index first, the other's second, so a contact heard on both sides leaves two
        // mirrored entries. Colliders without a tally are skipped.
        if (auto* o = other.sceneObject().GetComponent<ContactTally>()) sink->push_back({index, o->index});
    }
};

constexpr Vec2 kProbeSize{0.02f, 0.02f};

// A box, its placement and whether a probe should touch it. The name also becomes the test's name,
// so it has to be unique and free of spaces and punctuation.
struct GeometryCase {
    const char* name;
    Vec2 position;
    float angle;
    Vec2 scale;
    Vec2 size;
    // In the box's own units, so scale and turn apply to it: offset 1 under scale -2 puts the
    // centre at -2, and a box of size 1 then runs from -3 to -1.
    Vec2 offset;
    Vec2 probe;  // centre of a 0.02 box
    bool touches;
    bool underParent = false;  // placed under a parent at (2, 0), turned 90 degrees, scale 2
};
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name;
}

class CollisionGeometryTest : public ::testing::TestWithParam<GeometryCase> {
protected:
    World world;
};

TEST_P(CollisionGeometryTest, PassAndOverlapQueryAgreeWithTheBoxWhereItIs) {
    const GeometryCase& c = GetParam();
    SceneObject& target = world.CreateObject("target");
    if (c.underParent) {
        SceneObject& parent = world.CreateObject("parent");
        // Traced for a child at local (1, 0): doubled to (2, 0), turned to (0, 2), moved to (2,
        // 2). Its 1 by 1 box becomes 2 by 2 and ends at y = 3, so a probe at 2.98 touches and one
        // at 3.05 does not.
        parent.transform().SetPosition({2, 0});
        parent.transform().SetEulerAngles({0, 0, 90});
        parent.transform().SetLocalScale({2, 2, 1});
        target.transform().SetParent(&parent.transform(), false);
        target.transform().SetLocalPosition(c.position);
        target.transform().SetLocalEulerAngles({0, 0, c.angle});
        target.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    } else {
        target.transform().SetPosition(c.position);
        target.transform().SetEulerAngles({0, 0, c.angle});
        target.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    }
    auto& box = target.AddComponent<BoxCollider2D>();
    box.SetSize(c.size);
    box.SetOffset(c.offset);
    std::vector<std::pair<int, int>> contacts;
    target.AddComponent<ContactTally>().sink = &contacts;

    SceneObject& probe = world.CreateObject("probe");
    probe.transform().SetPosition(c.probe);
    probe.SetLayer(1);  // queries below ask for layer 0 only
    probe.AddComponent<BoxCollider2D>().SetSize(kProbeSize);
    auto& tally = probe.AddComponent<ContactTally>();
    tally.index = 1;
    tally.sink = &contacts;

    world.Step(1.f / 120.f);
    EXPECT_EQ(contacts.size(), c.touches ? 2u : 0u);
    Collider2D* expected = c.touches ? &box : nullptr;
    // The query has the probe's size and place, so it must agree with the pass. The mask leaves
    // out layer 1, where the probe's own collider would otherwise be found.
    EXPECT_EQ(world.physics().OverlapBox(c.probe, kProbeSize, 0, 1 << 0), expected);
    std::vector<Collider2D*> found = world.physics().OverlapBoxAll(c.probe, kProbeSize, 0, 1 << 0);
    EXPECT_EQ(found, c.touches ? std::vector<Collider2D*>{&box} : std::vector<Collider2D*>{});
}

// local (x, y) of a box turned by 30 degrees, in world coordinates
constexpr Vec2 Turn30(float x, float y) {
    return {x * 0.8660254f - y * 0.5f, x * 0.5f + y * 0.8660254f};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionGeometryTest,
    ::testing::Values(
        GeometryCase{"AxisAlignedInsideCorner", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {0.99f, 0.49f}, true},
        GeometryCase{"AxisAlignedPastEdge", {0, 0}, 0, {1, 1}, {2, 1}, {0, 0}, {1.02f, 0}, false},
        GeometryCase{
            "Turned45BoundsOverlapButApart", {0, 0}, 45, {1, 1}, {1, 1}, {0, 0}, {0.6f, 0.6f}, false},
        GeometryCase{"Turned45TipTouches", {0, 0}, 45, {1, 1}, {1, 1}, {0, 0}, {0.70f, 0}, true},
        GeometryCase{
            "Turned30InsideNearEnd", {0, 0}, 30, {1, 1}, {2, 0.5f}, {0, 0}, Turn30(0.9f, 0.2f), true},
        GeometryCase{
            "Turned30JustOffLongSide", {0, 0}, 30, {1, 1}, {2, 0.5f}, {0, 0}, Turn30(0, 0.3f), false},
        GeometryCase{"Turned30JustOffEnd", {0, 0}, 30, {1, 1}, {2, 0.5f}, {0, 0}, Turn30(1.05f, 0), false},
        GeometryCase{"Turned90SwapsExtentsInside", {0, 0}, 90, {1, 1}, {2, 0.5f}, {0, 0}, {0, 0.98f}, true},
        GeometryCase{"Turned90SwapsExtentsOutside", {0, 0}, 90, {1, 1}, {2, 0.5f}, {0, 0}, {0.9f, 0}, false},
        GeometryCase{"TurnedMinus270LikeNinety", {0, 0}, -270, {1, 1}, {2, 0.5f}, {0, 0}, {0.9f, 0}, false},
        GeometryCase{"ScaleGrowsBox", {1, 1}, 0, {3, 1}, {1, 1}, {0, 0}, {2.48f, 1}, true},
        GeometryCase{"ScaleShrinksBox", {1, 1}, 0, {1, 0.2f}, {1, 1}, {0, 0}, {1, 1.2f}, false},
        GeometryCase{"NegativeScaleKeepsSize", {0, 0}, 0, {-2, 1}, {1, 1}, {0, 0}, {-0.98f, 0}, true},
        GeometryCase{"OffsetFollowsMirroredScale", {0, 0}, 0, {-2, 1}, {1, 1}, {1, 0}, {-2.98f, 0}, true},
        GeometryCase{"OffsetNotOnUnmirroredSide", {0, 0}, 0, {-2, 1}, {1, 1}, {1, 0}, {1.5f, 0}, false},
        GeometryCase{"OffsetTurnsWithObject", {0, 0}, 90, {1, 1}, {0.5f, 0.5f}, {1, 0}, {0, 1.2f}, true},
        GeometryCase{"OffsetTurnedAwayFromX", {0, 0}, 90, {1, 1}, {0.5f, 0.5f}, {1, 0}, {1, 0}, false},
        GeometryCase{"ChildTakesParentPlacement", {1, 0}, 0, {1, 1}, {1, 1}, {0, 0}, {2, 2.98f}, true, true},
        GeometryCase{
            "ChildBoxEndsWhereParentScaleSays", {1, 0}, 0, {1, 1}, {1, 1}, {0, 0}, {2, 3.05f}, false, true},
        GeometryCase{
            "ChildTurnAddsToParent", {1, 0}, -45, {1, 1}, {2, 0.5f}, {0, 0}, {2.9f, 2.9f}, true, true},
        GeometryCase{"ChildTurnAddsToParentAcross",
                     {1, 0},
                     -45,
                     {1, 1},
                     {2, 0.5f},
                     {0, 0},
                     {2.9f, 1.1f},
                     false,
                     true}),
    [](const ::testing::TestParamInfo<GeometryCase>& row) { return std::string(row.param.name); });

TEST(CollisionNarrowPhase, TurnedBoxWhoseBoundsOverlapIsTestedButNotReported) {
    World world;
    std::vector<std::pair<int, int>> contacts;
    for (int i = 0; i < 2; ++i) {
        SceneObject& g = world.CreateObject();
        // For unit boxes, the turned one's bounds reach 0.707 and the other begins at 1.15 - 0.5 =
        // 0.65, so the bounds overlap. The nearest corner, (0.65, 0.65), is 0.92 from the centre,
        // beyond the turned side at 0.5, so the shapes are apart.
        g.transform().SetPosition(i == 0 ? Vec2{0, 0} : Vec2{1.15f, 1.15f});
        if (i == 0) g.transform().SetEulerAngles({0, 0, 45});
        g.AddComponent<BoxCollider2D>();
        auto& t = g.AddComponent<ContactTally>();
        t.index = i;
        t.sink = &contacts;
    }
    world.Step(0.01f);
    EXPECT_EQ(world.physics().lastPass().broadPhasePairs, 1u);
    EXPECT_EQ(world.physics().lastPass().touchingPairs, 0u);
    EXPECT_TRUE(contacts.empty());
}

struct GridCase {
    const char* name;
    Rect bounds;
    float cellSize;
};
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

class CollisionBroadPhase : public ::testing::TestWithParam<GridCase> {};

// The grid must find exactly the pairs a walk over every pair finds, wherever the boxes are and
// however the grid is laid: boxes larger than two cells, boxes outside it, a crowd far away.
TEST_P(CollisionBroadPhase, MatchesEveryPairWalkForAScatteredCrowd) {
    World world;
    CollisionSystem& physics = world.physics();
    physics.SetGrid(GetParam().bounds, GetParam().cellSize);
    // With 1-1 and 0-2 ignored, the layer pairs 0-0, 0-1, 1-2 and 2-2 are left to collide.
    physics.IgnoreLayerCollision(1, 1);
    physics.IgnoreLayerCollision(0, 2);
    std::mt19937 rng(1234);
    // Positions up to 13 go past the grids that cover -10 to 10 by -6 to 6, and sides up to 2.5
    // can span several of the smaller cells.
    std::uniform_real_distribution<float> pos(-13.f, 13.f), extent(0.1f, 2.5f), turn(0.f, 360.f);
    std::uniform_int_distribution<int> layer(0, 2), pick(0, 9);
    std::vector<std::pair<int, int>> contacts;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 600; ++i) {
        SceneObject& g = world.CreateObject();
        g.SetLayer(layer(rng));
        int kind = pick(rng);
        Vec2 p{pos(rng), pos(rng)};
        if (kind == 0) p = p + Vec2{400, -300};  // far outside the grid, in a crowd of its own
        g.transform().SetPosition(p);
        if (kind <= 3) g.transform().SetEulerAngles({0, 0, turn(rng)});
        g.AddComponent<BoxCollider2D>().SetSize({extent(rng), extent(rng)});
        auto& t = g.AddComponent<ContactTally>();
        t.index = i;
        t.sink = &contacts;
        objects.push_back(&g);
    }
    // The reference answer, found without the grid: 600 * 599 / 2 = 179700 pairs are looked at.
    // Taking i < j puts the lower index first, as reported() does.
    auto walkAllPairs = [&] {
        std::set<std::pair<int, int>> out;
        for (size_t i = 0; i < objects.size(); ++i)
            for (size_t j = i + 1; j < objects.size(); ++j) {
                if (physics.GetIgnoreLayerCollision(objects[i]->layer(), objects[j]->layer())) continue;
                WorldBox a = ComputeWorldBox(*objects[i]->GetComponent<BoxCollider2D>());
                WorldBox b = ComputeWorldBox(*objects[j]->GetComponent<BoxCollider2D>());
                if (a.aabb.Overlaps(b.aabb) && BoxesTouch(a.shape, b.shape))
                    out.insert({static_cast<int>(i), static_cast<int>(j)});
            }
        return out;
    };
    auto reported = [&] {
        // A multiset keeps repeats, so a pair reported twice would differ from the walk, which
        // holds it once.
        std::multiset<std::pair<int, int>> out;
        for (auto [self, other] : contacts)
            if (self < other) out.insert({self, other});
        // An entry with the higher index first adds the count of its mirrored twins. If both sides
        // heard of each pair once, the sum equals the number of pairs.
        size_t mirrored = 0;
        for (auto [self, other] : contacts)
            if (self > other) mirrored += out.count({other, self});
        EXPECT_EQ(mirrored, out.size()) << "each side hears of each contact";
        contacts.clear();
        return out;
    };

    std::set<std::pair<int, int>> before = walkAllPairs();
    // Without enough touching pairs, two nearly empty results could agree and prove little.
    ASSERT_GT(before.size(), 100u);
    world.Step(0.01f);
    std::multiset<std::pair<int, int>> first = reported();
    using PairBag = std::multiset<std::pair<int, int>>;
    EXPECT_EQ(first, PairBag(before.begin(), before.end()));
    EXPECT_EQ(physics.lastPass().touchingPairs, before.size());

    std::uniform_real_distribution<float> nudge(-0.4f, 0.4f);
    for (SceneObject* g : objects) g->transform().Translate({nudge(rng), nudge(rng), 0});
    std::set<std::pair<int, int>> after = walkAllPairs();
    world.Step(0.01f);
    std::multiset<std::pair<int, int>> begun;
    // Pairs that touched before the move are left out, since a contact is heard only when it
    // begins.
    for (auto p : after)
        if (!before.count(p)) begun.insert(p);
    ASSERT_FALSE(begun.empty());
    EXPECT_EQ(reported(), begun) << "only pairs that were apart on the previous pass begin";
}

// The answer must not depend on the grid: cells smaller than many boxes, cells larger than all of
// them, a 1 by 1 area that leaves nearly the whole crowd outside, and a single 40 by 40 cell that
// holds the scatter of -13 to 13.
INSTANTIATE_TEST_SUITE_P(Grids, CollisionBroadPhase,
                         ::testing::Values(GridCase{"DefaultCells", {-10, -6, 20, 12}, 1.f},
                                           GridCase{"SmallCells", {-10, -6, 20, 12}, 0.4f},
                                           GridCase{"LargeCells", {-10, -6, 20, 12}, 5.f},
                                           GridCase{"TinyGridEverythingClamped", {0, 0, 1, 1}, 0.5f},
                                           GridCase{"OneCell", {-20, -20, 40, 40}, 40.f}),
                         [](const ::testing::TestParamInfo<GridCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(CollisionGrid, BadGridIsRejectedWithTheReason) {
    World world;
    // Gives the exception's message, or "accepted" if none came. An exception of another type
    // passes through and fails the test.
    auto reason = [&](Rect bounds, float cell) -> std::string {
        try {
            world.physics().SetGrid(bounds, cell);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "accepted";
    };
    EXPECT_NE(reason({0, 0, 10, 10}, 0).find("cell size must be positive"), std::string::npos);
    EXPECT_NE(reason({0, 0, 10, 10}, -1).find("cell size must be positive"), std::string::npos);
    EXPECT_NE(reason({0, 0, 0, 10}, 1).find("positive width and height"), std::string::npos);
    // 1e9 by 10 cells would be 1e10, more than a 32-bit int can count, so the number of cells is
    // limited too.
    EXPECT_NE(reason({0, 0, 1e9f, 10}, 1).find("cells; use larger cells"), std::string::npos);
    EXPECT_EQ(reason({0, 0, 10, 10}, 1), "accepted");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/collision/BoxCollider2D.h"
#include "engine/collision/ColliderGeometry.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;

// The pass reads where root objects are from copies their transforms keep up to date. Whatever
// moves an object, the colliders the queries find must be those whose bounds, worked out from the
// objects themselves, hold the probe: each case changes the scene one way, syncs, and compares.

namespace {

class Plain : public Template {
public:
    Plain() { key_ = "Plain"; }
    SceneObject& Build(World& world, Transform*) const override {
        SceneObject& g = world.CreateUnbuilt(key_);
        g.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        return g;
    }
};

struct Scene {
    World world;
    Plain plain;
    std::vector<SceneObject*> objects;

    Scene() {
        for (int i = 0; i < 12; ++i)
            objects.push_back(world.Instantiate(plain, Vec3(static_cast<float>(i) * 1.5f - 8.f, 0, 0)));
        world.Step(1.f / 120.f);
    }
    SceneObject& at(size_t i) { return *objects[i]; }
    BoxCollider2D& box(size_t i) { return *objects[i]->GetComponent<BoxCollider2D>(); }
};

constexpr Vec2 kProbe{0.001f, 0.001f};

// The collider worked out from its object as it is now touch the probe box at p.
bool Holds(const BoxCollider2D& c, Vec2 p) {
    Aabb bounds;
    OrientedBox probe = MakeBox(p, kProbe, 0.f, bounds);
    WorldBox w = ComputeWorldBox(c);
    return w.aabb.Overlaps(bounds) && BoxesTouch(probe, w.shape);
}

// Every registered collider of the world, by walking its objects.
std::vector<BoxCollider2D*> Registered(World& world) {
    std::vector<BoxCollider2D*> out;
    for (BoxCollider2D* c : world.FindComponents<BoxCollider2D>(true))
        if (c->registered()) out.push_back(c);
    return out;
}

// Probes the centre and the corners of every registered collider, on every layer and on its
// own, and on the empty spaces between, comparing the queries with the colliders' own bounds.
void ExpectQueriesAgreeWithObjects(World& world, const std::string& what) {
    world.physics().SyncTransforms();
    std::vector<BoxCollider2D*> all = Registered(world);
    std::vector<Vec2> probes;
    for (BoxCollider2D* c : all) {
        Rect r = c->bounds();
        probes.push_back({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        probes.push_back({r.x + r.width * 0.02f, r.y + r.height * 0.98f});
        probes.push_back({r.x + r.width * 0.98f, r.y + r.height * 0.02f});
    }
    for (float x = -10.f; x <= 12.f; x += 0.75f) probes.push_back({x, 0.1f});
    for (Vec2 p : probes) {
        std::vector<Collider2D*> expected;
        for (BoxCollider2D* c : all)
            if (Holds(*c, p)) expected.push_back(c);
        std::vector<Collider2D*> found = world.physics().OverlapBoxAll(p, kProbe, 0);
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << what << ": probe at " << p.x << ", " << p.y;
        for (Collider2D* c : expected) {
            int layer = c->sceneObject().layer();
            auto onLayer = world.physics().OverlapBoxAll(p, kProbe, 0, 1 << layer);
            EXPECT_NE(std::find(onLayer.begin(), onLayer.end(), c), onLayer.end())
                << what << ": not found on its layer " << layer;
            auto elsewhere = world.physics().OverlapBoxAll(p, kProbe, 0, ~(1 << layer));
            EXPECT_EQ(std::find(elsewhere.begin(), elsewhere.end(), c), elsewhere.end())
                << what << ": found off its layer " << layer;
        }
    }
}

struct Change {
    const char* what;
    std::function<void(Scene&)> apply;
};

const Change kChanges[] = {
    {"SetPosition",
     [](Scene& s) {
         s.at(0).transform().SetPosition({3.1f, 2.f, 0});
     }},
    {"SetLocalPosition",
     [](Scene& s) {
         s.at(1).transform().SetLocalPosition({-2.f, -3.f, 1.f});
     }},
    {"Translate",
     [](Scene& s) {
         s.at(2).transform().Translate({0.3f, 0.7f, 0});
     }},
    {"SetLocalScale",
     [](Scene& s) {
         s.at(3).transform().SetLocalScale({3.f, -2.f, 1.f});
     }},
    {"SetLocalEulerAngles",
     [](Scene& s) {
         s.at(4).transform().SetLocalEulerAngles({0, 0, 30.f});
     }},
    {"turned and back",
     [](Scene& s) {
         s.at(4).transform().SetEulerAngles({0, 0, 45.f});
         s.at(4).transform().SetPosition({1.f, 1.f, 0});
         s.at(4).transform().Rotate({0, 0, -45.f});
     }},
    {"SetLayer", [](Scene& s) { s.at(5).SetLayer(7); }},
    {"room reserved, then moved",
     [](Scene& s) {
         s.world.physics().Reserve(5000, 5000);
         s.at(5).transform().SetPosition({-3.f, -3.f, 0});
     }},
    {"offset and size by game code",
     [](Scene& s) {
         s.box(6).SetSize({4.f, 0.2f});
         s.box(6).SetOffset({0.5f, -1.f});
     }},
    {"resized, then its entry moved by another leaving",
     [](Scene& s) {
         s.box(11).SetSize({3.f, 0.4f});  // the last registered: its entry fills the gap below
         s.box(11).SetOffset({0.f, 1.f});
         s.box(0).SetEnabled(false);
     }},
    {"resized while disabled, then enabled",
     [](Scene& s) {
         s.box(3).SetEnabled(false);
         s.box(3).SetSize({2.f, 2.f});
         s.box(3).SetOffset({-0.5f, 0.5f});
         s.box(3).SetEnabled(true);
     }},
    {"parented to a moved parent",
     [](Scene& s) {
         s.at(7).transform().SetParent(&s.at(8).transform());
         s.at(8).transform().SetPosition({5.f, -2.f, 0});
         s.at(8).transform().SetLocalScale({2.f, 2.f, 1.f});
     }},
    {"parented without keeping the place",
     [](Scene& s) {
         s.at(7).transform().SetParent(&s.at(8).transform(), false);
         s.at(8).transform().SetPosition({-5.f, 2.f, 0});
     }},
    {"unparented after the parent moved",
     [](Scene& s) {
         s.at(7).transform().SetParent(&s.at(8).transform());
         s.at(8).transform().SetPosition({6.f, 3.f, 0});
         s.at(7).transform().SetParent(nullptr);
         s.at(8).transform().SetPosition({-6.f, -3.f, 0});
     }},
    {"collider disabled, moved, enabled",
     [](Scene& s) {
         s.box(9).SetEnabled(false);
         s.at(9).transform().SetPosition({2.f, -2.f, 0});
         s.box(9).SetEnabled(true);
     }},
    {"object deactivated, moved, activated",
     [](Scene& s) {
         s.at(10).SetActive(false);
         s.at(10).transform().SetPosition({-1.f, 3.f, 0});
         s.at(10).SetActive(true);
         s.at(10).transform().Translate({0.5f, 0, 0});
     }},
    {"second collider on one object, the first leaves",
     [](Scene& s) {
         auto& second = s.at(11).AddComponent<BoxCollider2D>();
         second.SetSize({1.f, 3.f});
         s.at(11).transform().SetPosition({4.f, 1.f, 0});
         s.box(11).SetEnabled(false);  // the first one, which kept the copy
         s.at(11).transform().Translate({-0.5f, -0.5f, 0});
     }},
};

class PlacementCopyTest : public ::testing::TestWithParam<Change> {};

TEST_P(PlacementCopyTest, QueriesFindCollidersWhereTheirObjectsAre) {
    Scene s;
    ExpectQueriesAgreeWithObjects(s.world, "before");
    GetParam().apply(s);
    ExpectQueriesAgreeWithObjects(s.world, GetParam().what);
    // Once more after a frame with the pass itself, and after moving everything again.
    s.world.Step(1.f / 120.f);
    ExpectQueriesAgreeWithObjects(s.world, std::string(GetParam().what) + ", after a frame");
    for (SceneObject* g : s.objects) g->transform().Translate({0.25f, 0.5f, 0});
    ExpectQueriesAgreeWithObjects(s.world, std::string(GetParam().what) + ", all moved");
}

INSTANTIATE_TEST_SUITE_P(EachChange, PlacementCopyTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& param) {
                             std::string name;
                             for (const char* c = param.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

// Destroyed objects leave their copies; the objects that take their memory and the colliders
// moved into their places in the dense arrays must still be found where they are.
TEST(PlacementCopyReuse, DestroyedAndReusedObjectsAreFoundWhereTheyAre) {
    Scene s;
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 20; ++round) {
        // Destroy a few (never the same twice in a frame), make as many anew, move all.
        for (int k = 0; k < 3; ++k) {
            size_t i = next() % s.objects.size();
            if (s.objects[i]->destroying()) continue;
            Destroy(s.objects[i]);
            s.objects[i] =
                s.world.Instantiate(s.plain, Vec3(static_cast<float>(next() % 160) * 0.1f - 8.f,
                                                  static_cast<float>(next() % 40) * 0.1f - 2.f, 0));
        }
        for (SceneObject* g : s.objects) g->transform().Translate({0.05f, -0.02f, 0});
        s.world.Step(1.f / 120.f);
        ExpectQueriesAgreeWithObjects(s.world, "round " + std::to_string(round));
    }
    EXPECT_GT(s.world.spareObjectCount() + s.world.createdCount(), s.objects.size());
}

// Many more colliders than the copies had room for: they are moved as the array grows, and every
// transform keeps writing to its own.
TEST(PlacementCopyGrowth, CopiesFollowTheArrayAsItGrows) {
    World world;
    Plain plain;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(world.Instantiate(
            plain, Vec3(static_cast<float>(i % 20) - 10.f, static_cast<float>(i / 20) * 0.6f - 4.f, 0)));
        if (i % 37 == 0) world.physics().SyncTransforms();
    }
    for (SceneObject* g : objects) g->transform().Translate({0.3f, 0.1f, 0});
    ExpectQueriesAgreeWithObjects(world, "after growth");
}

}  // namespace

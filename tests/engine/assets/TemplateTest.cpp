/*
 * Instantiates template files from the fixture folders and checks the resulting objects:
 * placement, field values, references, nesting and the order of callbacks. Load turns a key into a
 * Template held by the database, world.Instantiate turns that into live objects, and Child finds
 * one of them by path. References are checked by comparing pointers, so a link to the matching
 * object of another instance would fail. Probes log to the shared g_log, which is cleared before
 * each test; creation entries appear during Instantiate and start entries only after a Step.
 */
#include <gtest/gtest.h>

#include "TemplateProbes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

using namespace engine;
using fixtures::TplMarker;
using fixtures::TplProbe;

namespace {

// Rotations go through float sines and cosines, so positions match only within a small tolerance.
void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// The path is relative to g and leaves out g's own name. A path that finds nothing gives null.
SceneObject* Child(SceneObject& g, std::string_view path) {
    Transform* t = g.transform().Find(path);
    return t ? &t->sceneObject() : nullptr;
}

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::RegisterProbes();
        fixtures::g_log.clear();
        world.SetAssets(&db);
    }
    const Template& Load(std::string_view key) {
        const Template* t = db.LoadTemplate(key);
        // Throwing ends the test with the missing key in the message, where returning the
        // reference would dereference null.
        if (!t) throw std::runtime_error("fixture template missing: " + std::string(key));
        return *t;
    }

    // Declared first and so destroyed last: the world points at the database, and probes point at
    // its sprites and templates.
    AssetDatabase db{{fixtures::SourceRoot(), fixtures::GeneratedRoot()}};
    World world;
};

TEST_F(TemplateTest, BuildsTheTreeWithNamesTagsLayersActiveFlagsAndPlacement) {
    SceneObject* g = world.Instantiate(Load("Tpl/Turret"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Turret");
    EXPECT_EQ(g->tag(), "Turret");
    EXPECT_EQ(g->layer(), 9);  // "Enemy" in Physics/Layers.json
    ExpectNear(g->transform().position(), {1, 2, 0});
    ExpectNear(g->transform().eulerAngles(), {0, 0, 30});
    ExpectNear(g->transform().localScale(), {2, 2, 1});

    ASSERT_EQ(g->transform().childCount(), 2u);
    SceneObject& barrel = g->transform().GetChild(0)->sceneObject();
    SceneObject& late = g->transform().GetChild(1)->sceneObject();
    EXPECT_EQ(barrel.name(), "Barrel");
    EXPECT_EQ(barrel.tag(), "Gun");
    EXPECT_EQ(barrel.layer(), 8);
    EXPECT_EQ(late.name(), "Late");
    EXPECT_EQ(late.tag(), "Untagged");
    EXPECT_FALSE(late.activeSelf());
    EXPECT_TRUE(barrel.activeInHierarchy());
    // Local placement composes with the root's rotation and scale.
    const float c = std::cos(30 * kDeg2Rad), s = std::sin(30 * kDeg2Rad);
    ExpectNear(barrel.transform().localPosition(), {0.5f, 0, 0});
    // The local 0.5 is doubled by the root's scale and turned by 30 degrees: (1 + 0.866, 2 + 0.5),
    // about (1.866, 2.5).
    ExpectNear(barrel.transform().position(), {1 + c, 2 + s, 0});
    SceneObject* muzzle = Child(*g, "Barrel/Muzzle");
    ASSERT_NE(muzzle, nullptr);
    // Muzzle lies 1.5 world units from the root, which is 0.75 in the root's own units.
    ExpectNear(muzzle->transform().position(), {1 + 1.5f * c, 2 + 1.5f * s, 0});

    EXPECT_EQ(world.FindWithTag("Turret"), g);
    EXPECT_EQ(world.FindWithTag("Gun"), &barrel);
    EXPECT_EQ(world.objectCount(), 4u);
}

TEST_F(TemplateTest, AppliesDesignerValuesOfEveryKind) {
    SceneObject* g = world.Instantiate(Load("Tpl/Turret"));
    auto* p = g->GetComponent<TplProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    EXPECT_EQ(p->tint, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(p->mode, fixtures::Mode::Run);
    EXPECT_EQ(p->values, (std::vector<int>{4, 5, 6}));
    ASSERT_NE(p->sprite, nullptr);
    // The same pointer, not an equal sprite: repeated loads of a key share one object.
    EXPECT_EQ(p->sprite, db.LoadSprite("Images/pea"));
    EXPECT_TRUE(p->enabled());

    auto* r = g->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite, p->sprite);
    EXPECT_EQ(r->sortingOrder, 4);
    // 128/255 is about 0.502; the tolerance is tight enough to tell it from 0.5.
    EXPECT_NEAR(r->color.a, 128.f / 255.f, 1e-6f);

    auto* barrelProbe = g->transform().GetChild(0)->sceneObject().GetComponent<TplProbe>();
    ASSERT_NE(barrelProbe, nullptr);
    EXPECT_FALSE(barrelProbe->enabled());
    EXPECT_EQ(barrelProbe->count, 7);
    EXPECT_FLOAT_EQ(barrelProbe->speed, 0.f);  // untouched fields keep their defaults
}

TEST_F(TemplateTest, ReferencesResolveToTheRootChildrenAndLaterObjects) {
    SceneObject* g = world.Instantiate(Load("Tpl/Turret"));
    SceneObject* barrel = Child(*g, "Barrel");
    SceneObject* muzzle = Child(*g, "Barrel/Muzzle");
    SceneObject* late = Child(*g, "Late");
    auto* p = g->GetComponent<TplProbe>();
    EXPECT_EQ(p->target.get(), muzzle);
    EXPECT_EQ(p->self.get(), g);
    EXPECT_EQ(p->late.get(), late);  // comes after the component in the file, and is inactive
    ASSERT_EQ(p->others.size(), 3u);
    EXPECT_EQ(p->others[0].get(), barrel);
    EXPECT_EQ(p->others[1].get(), g);
    EXPECT_EQ(p->others[2].get(), late);
    // A reference can also be to a component: the path picks the object, and the field's type
    // picks the component on it.
    EXPECT_EQ(p->barrelProbe.get(), barrel->GetComponent<TplProbe>());
    EXPECT_EQ(p->marker.get(), late->GetComponent<TplMarker>());
    EXPECT_EQ(barrel->GetComponent<TplProbe>()->target.get(), late);  // a later sibling
}

TEST_F(TemplateTest, EachInstanceReferencesItsOwnObjects) {
    const Template& t = Load("Tpl/Turret");
    SceneObject* a = world.Instantiate(t);
    SceneObject* b = world.Instantiate(t);
    ASSERT_NE(a, b);
    // Both instances come from one Template, so a reference resolved once and stored in it would
    // make the second instance point into the first.
    EXPECT_EQ(a->GetComponent<TplProbe>()->target.get(), Child(*a, "Barrel/Muzzle"));
    EXPECT_EQ(b->GetComponent<TplProbe>()->target.get(), Child(*b, "Barrel/Muzzle"));
    EXPECT_EQ(b->GetComponent<TplProbe>()->self.get(), b);
    EXPECT_EQ(world.CountWithTag("Gun"), 2u);
}

TEST_F(TemplateTest, PositionAndRotationGivenAtInstantiationReplaceTheTemplates) {
    const Template& t = Load("Tpl/Turret");
    SceneObject* g = world.Instantiate(t, Vec3{10, -1, 0}, Vec3{0, 0, 90});
    ExpectNear(g->transform().position(), {10, -1, 0});
    ExpectNear(g->transform().eulerAngles(), {0, 0, 90});
    // No scale was passed, so the template's (2, 2, 1) stays.
    ExpectNear(g->transform().localScale(), {2, 2, 1});
    // The children follow the new placement: Barrel sits 0.5 * 2 along the rotated x axis.
    ExpectNear(Child(*g, "Barrel")->transform().position(), {10, 0, 0});

    SceneObject& holder = world.CreateObject("Holder");
    holder.transform().SetPosition({5, 5, 0});
    // std::nullopt keeps the template's own value. The holder stands at (5, 5), so local (1, 2)
    // becomes world (6, 7).
    SceneObject* under = world.Instantiate(t, std::nullopt, std::nullopt, &holder.transform());
    EXPECT_EQ(under->transform().parent(), &holder.transform());
    ExpectNear(under->transform().localPosition(),
               {1, 2, 0});  // the template's placement, local to the parent
    ExpectNear(under->transform().position(), {6, 7, 0});
    SceneObject* placed = world.Instantiate(t, Vec3{0, 0, 0}, std::nullopt, &holder.transform());
    ExpectNear(placed->transform().position(), {0, 0, 0});  // a given position is a world position
    ExpectNear(placed->transform().localPosition(), {-5, -5, 0});

    SceneObject* bare = world.Instantiate(Load("Tpl/Bare"));
    ExpectNear(bare->transform().position(), {3, 4, 0});
    ExpectNear(bare->transform().eulerAngles(), {0, 0, 45});  // one number is the rotation about z
}

TEST_F(TemplateTest, CreationSeesValuesAndReferencesAndActivationComesBeforeTheFirstTick) {
    SceneObject* g = world.Instantiate(Load("Tpl/Turret"));
    auto* p = g->GetComponent<TplProbe>();
    // OnCreate at instantiation, for the disabled probe too; nothing on the inactive object.
    EXPECT_EQ(fixtures::g_log, (std::vector<std::string>{"awake Turret", "awake Barrel"}));
    // These values were stored while creation ran, so they show that fields and references were
    // filled in beforehand.
    EXPECT_EQ(p->awakeTarget, "Muzzle");
    EXPECT_FLOAT_EQ(p->awakeSpeed, 2.5f);
    EXPECT_FALSE(p->activated());
    p->speed = 9;  // a spawner sets fields after instantiation
    world.Step(0.016f);
    // Barrel was created but its probe is disabled, so it does not start.
    EXPECT_EQ(fixtures::g_log, (std::vector<std::string>{"awake Turret", "awake Barrel", "start Turret"}));
    EXPECT_TRUE(p->activated());
    EXPECT_FLOAT_EQ(p->speed, 9.f);
}

TEST_F(TemplateTest, RepeatedLoadsAreTheSameTemplateAndMissingKeysAreNull) {
    const Template* a = db.LoadTemplate("Tpl/Turret");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->key(), "Tpl/Turret");
    // Probes keep plain pointers to templates, so a second load must hand back the first one and
    // not build another.
    EXPECT_EQ(db.LoadTemplate("Tpl/Turret"), a);
    EXPECT_EQ(db.LoadTemplate("Tpl/Nope"), nullptr);
    EXPECT_EQ(db.LoadTemplate("Tpl/Nope"), nullptr);
    EXPECT_EQ(db.LoadTemplate(""), nullptr);
    // The free Instantiate passes null through, so a missing template needs no check before the
    // call.
    EXPECT_EQ(engine::Instantiate(db.LoadTemplate("Tpl/Nope")), nullptr);
}

TEST_F(TemplateTest, TheFirstRootHoldingAKeyWins) {
    // Tpl/Leaf is in both roots; the generated one names its root differently.
    EXPECT_EQ(world.Instantiate(Load("Tpl/Leaf"))->name(), "Leaf");
    // A key absent from the first root is still searched for in the next.
    EXPECT_EQ(world.Instantiate(Load("Tpl/OnlyGenerated"))->name(), "Generated");
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnReferencesAndTakeOverrides) {
    SceneObject* pair = world.Instantiate(Load("Tpl/Pair"));
    ASSERT_EQ(pair->transform().childCount(), 2u);
    SceneObject* left = Child(*pair, "Left");
    SceneObject* right = Child(*pair, "Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The leaf's own tag stays unless the instance sets one, as Right does.
    EXPECT_EQ(left->tag(), "Leaf");
    EXPECT_EQ(right->tag(), "RightLeaf");
    EXPECT_EQ(right->layer(), 8);
    ExpectNear(left->transform().localPosition(), {-1, 0, 0});
    ExpectNear(Child(*pair, "Right/Tip")->transform().position(), {1, 1, 0});
    // Each leaf's paths start at that leaf; the outer template's at its own root.
    EXPECT_EQ(left->GetComponent<TplProbe>()->target.get(), Child(*pair, "Left/Tip"));
    EXPECT_EQ(left->GetComponent<TplProbe>()->self.get(), left);
    EXPECT_EQ(right->GetComponent<TplProbe>()->target.get(), Child(*pair, "Right/Tip"));
    // An outer path may reach inside a nested instance.
    EXPECT_EQ(pair->GetComponent<TplProbe>()->target.get(), Child(*pair, "Right/Tip"));
}

TEST_F(TemplateTest, ATemplateFieldMayNameItsOwnTemplate) {
    const Template& t = Load("Tpl/Breeder");
    SceneObject* g = world.Instantiate(t);
    EXPECT_EQ(g->name(), "Breeder");  // the root takes the key's last name when the file has none
    auto* p = g->GetComponent<TplProbe>();
    // The field holds a pointer to the template, not a built copy, so naming itself makes no
    // endless tree. A template that contains itself as a child would be a cycle and is refused.
    EXPECT_EQ(p->spawn, &t);
    SceneObject* child = engine::Instantiate(p->spawn);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetComponent<TplProbe>()->label, "breeds");
}

TEST_F(TemplateTest, ALoadDuringAFrameLeavesTheCurrentWorldAlone) {
    struct Loader : Component {
        // Loader has no type information of its own and reuses that of Component.
        const TypeInfo& Type() const override { return Component::StaticType(); }
        AssetDatabase* db = nullptr;
        SceneObject* made = nullptr;
        void OnTick() override {
            // OnTick may run on many frames; the check makes one leaf only.
            if (!made) made = engine::Instantiate(db->LoadTemplate("Tpl/Leaf"));
        }
    };
    Loader& l = world.CreateObject("loader").AddComponent<Loader>();
    // Set before Step, because OnTick uses it without a null check.
    l.db = &db;
    world.Step(0.016f);
    ASSERT_NE(l.made, nullptr);
    // The free Instantiate is given no world, so a load that switched the current one could put
    // the leaf elsewhere.
    EXPECT_EQ(&World::Current(), &world);
    EXPECT_EQ(&l.made->world(), &world);
    EXPECT_TRUE(world.IsAlive(l.made->id()));
    EXPECT_EQ(world.objectCount(), 3u);  // the loader, the leaf and its tip
}

}  // namespace

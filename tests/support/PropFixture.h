#pragma once

// Pickups and plants on the enemy lawn: templates whose contents a test fills in, a character
// whose health is published before anything touches it, and pickups made as their spawners
// leave them (created, not yet activated).
#include <functional>
#include <string>
#include <utility>

#include "EnemyFixture.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"

namespace propfixture {

// A template that builds one named, tagged object and lets the test add what it carries; what
// it adds is in place before the object's creation, as template values are.
class FilledTemplate : public engine::Template {
public:
    using Fill = std::function<void(engine::SceneObject&)>;
    FilledTemplate(std::string name, std::string tag, Fill fill = {})
        : name_(std::move(name)), tag_(std::move(tag)), fill_(std::move(fill)) {
        key_ = "Test/" + name_;
    }
    engine::SceneObject& Build(engine::World& world, engine::Transform* parent) const override {
        engine::SceneObject& g = world.CreateUnbuilt(name_);
        g.SetTag(tag_);
        if (parent) g.transform().SetParent(parent, false);
        if (fill_) fill_(g);
        return g;
    }
    void SetFill(Fill fill) { fill_ = std::move(fill); }

private:
    std::string name_;
    std::string tag_;
    Fill fill_;
};

class Fixture : public enemyfixture::Fixture {
protected:
    explicit Fixture(uint64_t seed) : enemyfixture::Fixture(seed) {}

    void SetUp() override {
        enemyfixture::Fixture::SetUp();
        GameManager::Materials[0] = &sunflower;
    }

    // The character with its health published to the class-wide values, as after its first tick.
    Player& Character(float hp, float maxHp, engine::Vec3 at = {0, 0, 0}, uint32_t ultraHealth = 100000) {
        engine::SceneObject& g = world.CreateObject("Player");
        g.SetTag("Player");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>().SetSize({1, 1});
        Player& p = g.AddComponent<Player>();
        p.Health = maxHp;
        p.currentHealth = hp;
        p.UltraHealth = ultraHealth;
        ids[&p] = p.objectId();
        Step();
        return p;
    }

    // A pickup component on a small box, as its template leaves it.
    template <class K>
    K& Pickup(engine::Vec3 at, const std::function<void(K&)>& setup = {}) {
        engine::SceneObject& g = world.CreateObject("Pickup");
        g.SetTag("Supply");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.5f, 0.5f});
        K& k = g.AddComponent<K>();
        if (setup) setup(k);
        ids[&k] = k.objectId();
        return k;
    }

    // An object that only touches: a tag and a box.
    engine::SceneObject& Toucher(const std::string& tag, engine::Vec3 at, engine::Vec2 box = {0.3f, 0.3f}) {
        engine::SceneObject& g = world.CreateObject(tag);
        g.SetTag(tag);
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().SetSize(box);
        return g;
    }

    size_t CountNamed(const std::string& name) const {
        size_t n = 0;
        for (engine::SceneObject* g : world.RootObjects()) n += g->name() == name && !g->destroying();
        return n;
    }
    engine::SceneObject* FirstNamed(const std::string& name) const {
        for (engine::SceneObject* g : world.RootObjects())
            if (g->name() == name && !g->destroying()) return g;
        return nullptr;
    }

    engine::Material sunflower{"SunFlowerMaterial", engine::MaterialKind::GoldGlow, enemyfixture::kGold};
};

inline void ExpectGold(const engine::Color& c) {
    EXPECT_FLOAT_EQ(c.r, enemyfixture::kGold.r);
    EXPECT_FLOAT_EQ(c.g, enemyfixture::kGold.g);
    EXPECT_FLOAT_EQ(c.b, enemyfixture::kGold.b);
    EXPECT_FLOAT_EQ(c.a, enemyfixture::kGold.a);
}

}  // namespace propfixture

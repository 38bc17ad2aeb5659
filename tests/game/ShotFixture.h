#pragma once

// The enemies' lawn with what the explosive and special shots need beside it: the effect
// catalogue reduced to plain objects that stay where they were made, shots made the way a
// spawner leaves them (created, fields set, activated on the next frame), enemies without a
// body, pickups and a stand-in character.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EnemyFixture.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace shotfixture {

using enemyfixture::kFrame;

// An effect of the catalogue: an object named after its slot, tagged "Effect", nothing more.
class EffectTemplate : public engine::Template {
public:
    explicit EffectTemplate(std::string name) : name_(std::move(name)) {}
    engine::SceneObject& Build(engine::World& world, engine::Transform* parent) const override {
        engine::SceneObject& g = world.CreateUnbuilt(name_);
        g.SetTag("Effect");
        if (parent) g.transform().SetParent(parent, false);
        return g;
    }

private:
    std::string name_;
};

inline const std::array<const char*, 9> kEffectNames = {
    "Cherry Bomb Effect",    "CobCannon Popcorn Effect", "Hammer Effect",
    "LevelUp Effect",        "lightning Effect",         "SnowPea Effect",
    "Vase Destroyed Effect", "Creeper Explode Effect",   "Brain Devour Effect"};

class Fixture : public enemyfixture::Fixture {
protected:
    explicit Fixture(uint64_t seed) : enemyfixture::Fixture(seed) {}

    void SetUp() override {
        enemyfixture::Fixture::SetUp();
        for (size_t i = 0; i < kEffectNames.size(); ++i) {
            effects.emplace_back(kEffectNames[i]);
        }
        for (size_t i = 0; i < effects.size(); ++i) GameManager::Effects[i] = &effects[i];
    }

    // A shot as a spawner leaves it: created at `at`, tagged, with a box, fields set by `setup`.
    template <class K>
    K& Shot(engine::Vec3 at, const std::function<void(K&)>& setup = {}, const char* tag = "Bullet",
            engine::Vec2 box = {0.2f, 0.2f}) {
        engine::SceneObject& g = world.CreateObject("Shot");
        g.SetTag(tag);
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>().SetSize(box);
        K& k = g.AddComponent<K>();
        if (setup) setup(k);
        ids[&k] = k.objectId();
        return k;
    }
    // A custom enemy holding still with a small box, so that a blast box's edge is sharp.
    Brain& Target(float health, engine::Vec3 at, const std::function<void(Brain&)>& setup = {}) {
        return Custom(health,
                      [&](Brain& b) {
                          b.Speed = 3.f;
                          if (setup) setup(b);
                      },
                      at, {0.1f, 0.1f});
    }
    // An enemy that has no sprite renderer.
    Brain& Bodiless(float health, engine::Vec3 at) {
        engine::SceneObject& g = world.CreateObject("Bodiless");
        g.SetTag("Enemy");
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.1f, 0.1f});
        Brain& b = g.AddComponent<Brain>();
        b.isCustom = true;
        b.Health = b.currentHealth = health;
        b.Speed = 3.f;
        ids[&b] = b.objectId();
        return b;
    }
    // A pickup floating in the field.
    engine::SceneObject& Supply(engine::Vec3 at) {
        engine::SceneObject& g = world.CreateObject("Taco");
        g.SetTag("Supply");
        g.transform().SetPosition(at);
        g.AddComponent<engine::BoxCollider2D>().SetSize({0.1f, 0.1f});
        return g;
    }
    // The character as the shots see it: an object tagged "Player", out of everyone's way.
    engine::SceneObject& Character(engine::Vec3 at) {
        engine::SceneObject& g = world.CreateObject("Player");
        g.SetTag("Player");
        g.transform().SetPosition(at);
        return g;
    }
    std::vector<engine::SceneObject*> EffectsNamed(const std::string& name) const {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject* g : world.FindAllWithTag("Effect"))
            if (g->name() == name) out.push_back(g);
        return out;
    }
    static bool Black(const Brain& b) {
        auto* body = b.GetComponent<engine::SpriteRenderer>();
        return body && body->color == engine::Color::Black();
    }
    void Fly(float seconds) { Step(static_cast<int>(std::lround(seconds / kFrame))); }

    std::vector<EffectTemplate> effects;
};

}  // namespace shotfixture

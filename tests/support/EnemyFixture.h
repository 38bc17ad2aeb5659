#pragma once

// A headless lawn for enemies and what hits them: a game manager with a named sound catalogue, the
// floating texts, the armour catalogue and the zombie and Steve heads, every class state reset
// around each test; it makes enemies and loose armour, steps the world and reads back the
// sounds played and the texts shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PlayedSounds.h"
#include "Script/Bullet/Bullet.h"
#include "Script/Enemy/Armor.h"
#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "Title/Script/UI/Setting.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace enemyfixture {

constexpr float kFrame = 1.f / 60.f;
constexpr engine::Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};

// The armour templates of the catalogue: a child with a sprite, a box and the armour.
class ArmorTemplate : public engine::Template {
public:
    engine::SceneObject& Build(engine::World& world, engine::Transform* parent) const override {
        engine::SceneObject& g = world.CreateUnbuilt("Armor");
        g.SetTag("EnemyArmor");
        if (parent) g.transform().SetParent(parent, false);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        g.AddComponent<Armor>();
        return g;
    }
};

class Fixture : public ::testing::Test {
protected:
    explicit Fixture(uint64_t seed = 20240601) : seed_(seed) {}

    void SetUp() override {
        engine::ClassState::ResetAll();
        engine::Random::InitState(seed_);
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = std::string(sfx::kNames[i]);
        auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        world.CreateObject("Texts").AddComponent<DamageTextManager>();
        for (size_t i = 0; i < 5; ++i) GameManager::Armors[i] = &armorTemplate;
        GameManager::Sprites[1] = &zombieHead;
        GameManager::Sprites[2] = &steveHead;
        world.Step(kFrame);                 // the manager's activation sets the starting sun
        GameManager::isMove_Enemy = false;  // targets hold still
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // An enemy as a spawner leaves it: instantiated, fields set, not yet activated.
    Brain& Enemy(const std::function<void(Brain&)>& setup = {}, engine::Vec3 at = {0, 0, 0},
                 engine::Vec2 box = {1, 1}) {
        engine::SceneObject& g = world.CreateObject("Brain");
        g.SetTag("Enemy");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>().SetSize(box);
        Brain& b = g.AddComponent<Brain>();
        b.direction = {-1, 0, 0};
        b.Speed = 2.f;
        if (setup) setup(b);
        ids[&b] = b.objectId();
        return b;
    }
    // A custom enemy: nothing drawn at activation, every value as given.
    Brain& Custom(float health, const std::function<void(Brain&)>& setup = {}, engine::Vec3 at = {0, 0, 0},
                  engine::Vec2 box = {1, 1}) {
        return Enemy(
            [&](Brain& b) {
                b.isCustom = true;
                b.Health = b.currentHealth = health;
                if (setup) setup(b);
            },
            at, box);
    }
    // Armour on its own, as the catalogue template builds it, fitted with Initialize. The sprite
    // is on before the armour wakes, so the armour keeps it as its intact look.
    Armor& LooseArmor(GameManager::ArmorType type, float health, float current, engine::Vec3 at = {0, 0, 0},
                      engine::Vec2 box = {1, 1}, const engine::Sprite* sprite = nullptr) {
        engine::SceneObject& g = world.CreateObject("Armor");
        g.SetTag("EnemyArmor");
        g.transform().SetPosition(at);
        g.AddComponent<engine::SpriteRenderer>().sprite = sprite;
        g.AddComponent<engine::BoxCollider2D>().SetSize(box);
        Armor& a = g.AddComponent<Armor>();
        a.Initialize(type, health, current);
        ids[&a] = a.objectId();
        return a;
    }
    // Whether a made object is still there; asks by the id it had, never through the reference,
    // which dangles once the object is gone.
    bool Alive(const engine::Component& c) const { return world.IsAlive(ids.at(&c)); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) world.Step(0.05f);
    }
    // Steps of 0.05 s, counted, so a wait lands on the frame it is meant to.
    void StepFor(int steps) {
        for (int i = 0; i < steps; ++i) world.Step(0.05f);
    }

    const std::vector<engine::PlayedSound>& Sounds() {
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }
    int Played(int index) { return playedsounds::Count(Sounds(), index); }
    // Every play of the index was at this volume, and there was at least one.
    bool PlayedAt(int index, float volume) { return playedsounds::AllAt(Sounds(), index, volume); }
    const engine::PlayedSound* LastPlayed() { return Sounds().empty() ? nullptr : &Sounds().back(); }

    std::vector<engine::WorldText*> Texts() const { return world.FindComponents<engine::WorldText>(); }
    std::vector<std::string> TextStrings() const {
        std::vector<std::string> out;
        for (auto* t : Texts()) out.push_back(t->text);
        return out;
    }

    engine::World world;
    std::map<const engine::Component*, engine::ObjectId> ids;
    std::array<engine::AudioClip, 39> clips;
    ArmorTemplate armorTemplate;
    engine::Sprite zombieHead{"ZombieHead", "", {}, {0.5f, 0.5f}, 100.f};
    engine::Sprite steveHead{"SteveHead", "", {}, {0.5f, 0.5f}, 100.f};

private:
    uint64_t seed_;
};

}  // namespace enemyfixture

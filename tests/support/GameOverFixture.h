/*
 * Builds a small world for each test, fills the game manager's class-wide slots with the fixture's
 * own clips, templates and sprites, and steps the world once so that the manager activates before
 * the test body runs. A test that needs the game-over screen then calls MakePanel, which wires the
 * panel by hand and steps again. From there, tests advance time with Step or Wait and read results
 * from the played-sound log, the floating texts, the game state and the global time scale. The
 * slots hold plain addresses of fixture members, so SetUp fills them again for every test.
 */
#pragma once

// A headless battle corner for the player side and the game-over panel: a game manager with a
// named sound catalogue, the floating texts, and on request the panel with its texts and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/Player/House.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "Title/Script/UI/Setting.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace gameover {

// Builds one empty, tagged object: stands in for the character and effect templates.
class TaggedTemplate : public engine::Template {
public:
    TaggedTemplate(std::string name, std::string tag) : name_(std::move(name)), tag_(std::move(tag)) {}
    engine::SceneObject& Build(engine::World& world, engine::Transform* parent) const override {
        engine::SceneObject& g = world.CreateUnbuilt(name_);
        g.SetTag(tag_);
        if (parent) g.transform().SetParent(parent, false);
        // Build is const, so the counter is mutable; a test reads it to learn how often this
        // template was instantiated.
        ++builds;
        return g;
    }
    mutable int builds = 0;

private:
    std::string name_, tag_;
};

class Fixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        engine::ClassState::ResetAll();
        engine::Random::InitState(20240614);
        // Played matches sounds by these names, so sfx::kNames needs an entry for each of the 39
        // clips.
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = std::string(sfx::kNames[i]);
        auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        world.CreateObject("Texts").AddComponent<DamageTextManager>();
        GameManager::Effects[static_cast<size_t>(GameManager::EffectType::LevelUp)] = &levelUpEffect;
        GameManager::GameObjects[0] = &playerTemplate;
        GameManager::Sprites[0] = &phonograph;
        // Runs only after the sounds, effect, template and sprite are in place, so nothing
        // activates against a half-filled catalogue.
        Step();
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // The panel owner with its hidden panel, as the battle scene lays it out.
    ReStart& MakePanel() {
        engine::SceneObject& owner = world.CreateObject("ReStart");
        ReStart& r = owner.AddComponent<ReStart>();
        engine::SceneObject& panel = world.CreateObject("ReStartUI");
        panel.transform().SetParent(&owner.transform());
        auto text = [&](const char* name) {
            engine::SceneObject& g = world.CreateObject(name);
            g.transform().SetParent(&panel.transform());
            return &g.AddComponent<engine::Text>();
        };
        // The references are set before the Step below, so the owner has them all when it
        // activates.
        r.ReStartUI = &panel;
        r.ReStartText = text("ReStartText");
        r.BottomText = text("BottomText");
        r.ScoreText = text("ScoreText");
        engine::SceneObject& picture = world.CreateObject("ReStartImage");
        picture.transform().SetParent(&panel.transform());
        r.ReStartImage = &picture.AddComponent<engine::Image>();
        r.ReStartImage->sprite = &designedPicture;
        // Only the child panel is hidden; the owner stays active, so its component still activates
        // in the next step.
        panel.SetActive(false);
        Step();  // activation registers the owner
        return r;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    // Scaled seconds in steps of 0.05.
    void Wait(float seconds) {
        // The small margin absorbs rounding in the summed t, which could otherwise add a step.
        // Waits round up to whole steps: 0.12 runs at t = 0, 0.05 and 0.10, advancing 0.15.
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) world.Step(0.05f);
    }
    // Counts plays since the log began, comparing clip names; index must be a valid slot of
    // sfx::kNames.
    int Played(int index) const {
        auto& played =
            static_cast<engine::HeadlessAudio&>(const_cast<engine::World&>(world).audio()).played();
        return static_cast<int>(
            std::count_if(played.begin(), played.end(), [&](const engine::PlayedSound& s) {
                return s.clip == std::string(sfx::kNames[static_cast<size_t>(index)]);
            }));
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (auto* t : world.FindComponents<engine::WorldText>()) out.push_back(t->text);
        return out;
    }
    bool Frozen() const {
        return GameManager::gameState == GameManager::GameStateType::Dead && engine::Time::timeScale() == 0.f;
    }
    // Not the opposite of Frozen: a dead state with time still running makes both false.
    bool Running() const {
        return GameManager::gameState == GameManager::GameStateType::Playing &&
               engine::Time::timeScale() == 1.f;
    }

    engine::World world;
    std::array<engine::AudioClip, 39> clips;
    TaggedTemplate levelUpEffect{"LevelUp Effect", "Effect"};
    TaggedTemplate playerTemplate{"Player", "Player"};
    engine::Sprite phonograph{"Phonograph", "", {}, {0.5f, 0.5f}, 100.f};
    engine::Sprite designedPicture{"HouseDown", "", {}, {0.5f, 0.5f}, 100.f};
};

}  // namespace gameover

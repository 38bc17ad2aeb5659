#pragma once

// A headless battle for the ability cards: a game manager with a named sound catalogue, a camera,
// a screen canvas to put card buttons on (each with its "Dark" cover, "Progress" fill and price
// label) and, when a case wants one, the character; every class state reset around each test.
// Catalogue slots and card templates are filled with tiny templates, so the cards are tested
// without the projectile and plant templates of the battle's assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PlayedSounds.h"
#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "SoundIds.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/collision/BoxCollider2D.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"

namespace cardfixture {

constexpr float kFrame = 1.f / 60.f;

// A template whose objects a function fills: a stand-in for a catalogue or card template.
class TinyTemplate : public engine::Template {
public:
    TinyTemplate(std::string name, std::function<void(engine::SceneObject&)> fill)
        : name_(std::move(name)), fill_(std::move(fill)) {}
    engine::SceneObject& Build(engine::World& world, engine::Transform* parent) const override {
        engine::SceneObject& g = world.CreateUnbuilt(name_);
        if (parent) g.transform().SetParent(parent, false);
        fill_(g);
        return g;
    }

private:
    std::string name_;
    std::function<void(engine::SceneObject&)> fill_;
};

// Objects with a sprite (for drawing orders) and one component of type T.
template <class T>
TinyTemplate With(std::string name, std::string tag = "Untagged", std::function<void(T&)> setup = {}) {
    return TinyTemplate(std::move(name), [tag, setup](engine::SceneObject& g) {
        g.SetTag(tag);
        g.AddComponent<engine::SpriteRenderer>();
        T& c = g.AddComponent<T>();
        if (setup) setup(c);
    });
}

// The helpers are public so that case tables can build their cards through them.
class Fixture : public ::testing::Test {
public:
    void SetUp() override {
        engine::ClassState::ResetAll();
        engine::Random::InitState(20240621);
        for (size_t i = 0; i < clips.size(); ++i) clips[i].name = std::string(sfx::kNames[i]);
        engine::SceneObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        camera = &cam.AddComponent<engine::Camera>();
        auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>();
        for (auto& c : clips) gm.Sounds.push_back(&c);
        canvas = &engine::WidgetFactory::CreateCanvas(world, "Canvas", {960, 540}, 0.f);
        Step();  // the manager's activation sets the starting sun
        Move::Speedboost = 1.f;
    }
    void TearDown() override { engine::ClassState::ResetAll(); }

    // A card button as the scene lays it out: cover, fill and a price label named after the card.
    // Standalone cards get the label through their PriceText; the base card finds it by name.
    template <class T>
    T& MakeCard(const std::string& name) {
        engine::Image& face = engine::WidgetFactory::CreateImage(canvas->transform(), name, {0, 0}, {31, 42});
        engine::Transform& t = face.transform();
        engine::WidgetFactory::CreateImage(t, "Dark", {0, 0}, {31, 42});
        engine::Image& fill = engine::WidgetFactory::CreateImage(t, "Progress", {0, 0}, {31, 42});
        fill.type = engine::Image::ImageType::Filled;
        fill.fillMethod = engine::Image::FillMethod::Vertical;
        engine::Text& label = engine::WidgetFactory::CreateText(t, name + "Text", "", {0, -15}, {31, 11});
        T& card = face.sceneObject().AddComponent<T>();
        if constexpr (requires { card.PriceText; }) card.PriceText = &label;
        return card;
    }

    // The character: sprite, box, health and movement, tagged "Player".
    engine::SceneObject& MakeCharacter(engine::Vec3 at = {0, 0, 0}) {
        engine::SceneObject& g = world.CreateObject("Player");
        g.SetTag("Player");
        g.transform().SetPosition(at);
        g.transform().SetLocalScale({2, 2, 1});
        g.AddComponent<engine::SpriteRenderer>();
        g.AddComponent<engine::BoxCollider2D>();
        g.AddComponent<Player>();
        g.AddComponent<Move>();
        return g;
    }

    // A use as the card's button makes it: the operation the scene binds the click to, by name.
    static void Click(engine::Component& card, const std::string& method) {
        const engine::MethodInfo* m = card.Type().FindMethod(method);
        ASSERT_NE(m, nullptr) << card.Type().name() << " has no operation " << method;
        m->call(card);
    }
    // A key going down for one frame.
    void Press(engine::KeyCode key) {
        world.input().QueueKey(key, true);
        Step();
        world.input().QueueKey(key, false);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    // Whole seconds in steps of 0.05 s (20 to the second), so routines come due on the step meant.
    void Wait(float seconds) {
        const int steps = static_cast<int>(seconds * 20.f + 0.5f);
        for (int i = 0; i < steps; ++i) world.Step(0.05f);
    }

    static float Fill(const engine::Component& card) {
        const engine::Transform* p = card.transform().Find("Progress");
        return p ? p->sceneObject().GetComponent<engine::Image>()->fillAmount : -1.f;
    }
    static bool DarkShown(const engine::Component& card) {
        const engine::Transform* d = card.transform().Find("Dark");
        return d && d->sceneObject().activeSelf();
    }
    static std::string PriceShown(const engine::Component& card) {
        const engine::Transform* l = card.transform().Find(card.sceneObject().name() + "Text");
        return l ? l->sceneObject().GetComponent<engine::Text>()->text : "<no label>";
    }

    const std::vector<engine::PlayedSound>& Sounds() {
        return static_cast<engine::HeadlessAudio&>(world.audio()).played();
    }
    int Played(int index) { return playedsounds::Count(Sounds(), index); }
    // Every play of the index was at this volume, and there was at least one.
    bool PlayedAt(int index, float volume) { return playedsounds::AllAt(Sounds(), index, volume); }
    // The sounds played so far, forgotten, so a case can look at the next step's alone.
    void ForgetSounds() { static_cast<engine::HeadlessAudio&>(world.audio()).Clear(); }

    engine::World world;
    std::array<engine::AudioClip, 39> clips;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace cardfixture

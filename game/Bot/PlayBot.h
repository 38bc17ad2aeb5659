#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Input;
class SceneObject;
class World;
}  // namespace engine

// A player made of rules. It reads the battle as a person sees it (where the character, the
// enemies and the pickups are, the sun, the health) and answers only through the input queue,
// with the keys and clicks a person would use: it holds fire facing the enemies, moves to the
// lane that is safest and has the most to shoot or to pick up, picks a shot it can afford from
// the projectile menu, buys the cards that help at the moment and trades health for sun in the
// pause menu when the sun runs low.
class PlayBot {
public:
    // Reads the current frame's world and queues the input for the next one; call it once
    // between world steps.
    void Think(engine::World& world);

    // What the bot decided last, for tests and for watching it.
    float targetLane() const { return targetY_; }
    int cardsTried() const { return cardsTried_; }
    int exchangesTried() const { return exchangesTried_; }

private:
    struct Seen {
        engine::Vec2 at;
        bool pickup = false;  // something to touch or shoot rather than to avoid
        bool touch = false;   // a pickup taken by walking into it
    };

    void Release(engine::Input& in);
    void Hold(engine::Input& in, engine::KeyCode key, bool down);
    void Look(engine::World& world, engine::Vec2 player);
    float ChooseLane(engine::Vec2 player) const;
    void Steer(engine::Input& in, engine::Vec2 player);
    void UseCards(engine::World& world);
    void ChooseShot(engine::World& world);
    bool Exchange(engine::Input& in);
    void PressStart(engine::World& world);

    std::array<bool, engine::kKeyCodeCount> held_{};
    std::vector<Seen> seen_;
    uint64_t frame_ = 0;
    float targetY_ = 0.f;
    float targetX_ = 0.f;
    int menuStep_ = 0;  // where the bot is in opening the projectile menu and choosing
    int wantShot_ = 0;
    int cardsTried_ = 0;
    int exchangesTried_ = 0;
    bool startClick_ = false;
    int exchangeStage_ = 0;  // 1: pause asked for, 2: trade asked for
};

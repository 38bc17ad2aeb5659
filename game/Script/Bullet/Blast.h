#pragma once

#include <cstddef>
#include <functional>

#include "Script/GameManager.h"
#include "engine/core/Math.h"

class Bullet;
class Brain;

// The blast of the cherry bomb and the cob cannon: every enemy in a box around the shot is
// stopped, painted black and turned to dust, each with its own burst of the shot's effect, and
// every pickup in the box is drawn to the character.
namespace blast {

// Seconds an effect spawned by a blast stays before it is removed.
constexpr float kEffectSeconds = 3.f;

// Where the effect for one affected enemy appears.
using EffectPlace = std::function<engine::Vec3(const Brain&)>;

// Runs the blast over every collider in a `box` centred on the shot, in the order the query
// returns them; returns how many enemies it affected.
size_t Step(Bullet& shot, engine::Vec2 box, GameManager::EffectType effect, const EffectPlace& place);

// Spawns an effect of the catalogue at a place, unturned, removed after `seconds`; null while
// effects are switched off or the slot is empty.
engine::SceneObject* SpawnTimedEffect(GameManager::EffectType effect, engine::Vec3 at, float seconds);

}  // namespace blast

#pragma once

#include <cstdint>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Component;
class Text;
}  // namespace engine

// What every ability card does the same way, the base card and the standalone cards alike: the
// key test, the payment, the two card sounds, the cooldown fill and the overlay.
namespace cardpattern {

// The card's key went down this frame, outside debug mode and while time runs. Buttons do not
// come through here, so they work in debug mode and while paused.
bool KeyUsed(engine::KeyCode key);

// The game is over: cards refuse to act.
bool GameOver();

void PlayAccepted();
void PlayRefused();

// Sun goes down by the price and the running total of card spending goes up by it.
void Pay(uint32_t price);

// 1 - clamp(timer / waitTime, 0, 1): a negative ratio covers the card fully, and a cooldown of 0
// that has seen any time uncovers it.
float CooldownFill(float timer, float waitTime);

// The child of the card with this name; empty when there is none.
engine::Handle<engine::SceneObject> Child(const engine::Component& card, std::string_view name);

// The fill of the image on the progress object (0 when it has none).
float Fill(const engine::SceneObject* progressBar);
void SetFill(engine::SceneObject* progressBar, float fill);
void SetActive(engine::SceneObject* object, bool active);
void ShowPrice(engine::Text* label, uint32_t price);

// The fill and the overlay of a standalone card: fully covered when `covered` holds (each card's
// own rule), otherwise the share of the cooldown still to run. Returns the fill.
float ShowCooldown(engine::SceneObject* progressBar, engine::SceneObject* darkbg, bool covered, float timer,
                   float waitTime);

// The guard of a use: after the game is over, while the card is locked or with too little sun
// the use is refused with the refusal sound, and false comes back.
bool MayUse(bool locked, uint32_t price);

// The first steps of an accepted use: the timer restarts, the chime plays, the cooldown is set.
void StartUse(float& timer, float& waitTime, float cooldown);

}  // namespace cardpattern

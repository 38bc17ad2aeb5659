#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class GameObject;
class SpriteRenderer;
class Transform;

// Tweens of common targets, run by the target's world. Each returns a handle for chaining;
// start values are read when the tween starts, after its delay. Snapping rounds to integers.

Tween DOMove(Transform& target, Vec3 to, float duration, bool snapping = false);       // world position
Tween DOLocalMove(Transform& target, Vec3 to, float duration, bool snapping = false);  // local position
Tween DOScale(Transform& target, Vec3 to, float duration);                             // local scale
Tween DOScale(Transform& target, float to, float duration);
Tween DOColor(SpriteRenderer& target, Color to, float duration);    // the renderer's color, alpha included
Tween DOFade(SpriteRenderer& target, float alpha, float duration);  // only the color's alpha
// The renderer's own material colour; the shared material it was copied from is left alone.
Tween DOMaterialColor(SpriteRenderer& target, Color to, float duration);

// Shakes the local position in the xy plane around its start and ends exactly there. vibrato:
// shakes a second; randomness: degrees (0..180) by which each direction may stray from the
// reverse of the previous one; fadeOut shrinks the strength to 0 over the duration.
Tween DOShakePosition(Transform& target, float duration, float strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);
Tween DOShakePosition(Transform& target, float duration, Vec3 strength, int vibrato = 10,
                      float randomness = 90, bool snapping = false, bool fadeOut = true);

// Kills the tweens of one target (DOKill(transform) leaves the renderer's tweens alone) or every
// tween owned by an object, custom ones included. Returns how many were killed.
int DOKill(Transform& target, bool complete = false);
int DOKill(SpriteRenderer& target, bool complete = false);
int KillTweensOf(GameObject& owner, bool complete = false);

}  // namespace engine

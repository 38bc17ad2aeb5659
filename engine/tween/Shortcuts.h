#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class SceneObject;
class SpriteRenderer;
class Transform;

// Tweens of common targets, run by the target's world. Each returns a handle for chaining;
// start values are read when the tween starts, after its delay. Snapping rounds to integers.

Tween TweenMove(Transform& target, Vec3 to, float duration, bool snapping = false);       // world position
Tween TweenLocalMove(Transform& target, Vec3 to, float duration, bool snapping = false);  // local position
Tween TweenScale(Transform& target, Vec3 to, float duration);                             // local scale
Tween TweenScale(Transform& target, float to, float duration);
Tween TweenColor(SpriteRenderer& target, Color to, float duration);    // the renderer's color, alpha included
Tween TweenFade(SpriteRenderer& target, float alpha, float duration);  // only the color's alpha
// The renderer's own material colour; the shared material it was copied from is left alone.
Tween TweenMaterialColor(SpriteRenderer& target, Color to, float duration);

// Shakes the local position in the xy plane around its start and ends exactly there. vibrato:
// shakes a second; randomness: degrees (0..180) by which each direction may stray from the
// reverse of the previous one; fadeOut shrinks the strength to 0 over the duration.
Tween TweenShake(Transform& target, float duration, float strength, int vibrato = 10, float randomness = 90,
                 bool snapping = false, bool fadeOut = true);
Tween TweenShake(Transform& target, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                 bool snapping = false, bool fadeOut = true);

// Kills the tweens of one target (KillTweens(transform) leaves the renderer's tweens alone) or every
// tween owned by an object, custom ones included. Returns how many were killed.
int KillTweens(Transform& target, bool complete = false);
int KillTweens(SpriteRenderer& target, bool complete = false);
int KillTweensOf(SceneObject& owner, bool complete = false);

}  // namespace engine

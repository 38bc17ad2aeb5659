#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/Tween.h"

namespace engine {

class SceneObject;

// Tweens of any value through a getter and a setter, for targets the shortcuts do not cover
// (UI widgets, fields of a component). The owner object bounds the tween's life: once it is
// destroyed the tween stops without completing. A missing getter or setter, or an owner that is
// no longer alive, gives an inactive handle and no tween.
//   Tweens::To(sceneObject(), [this] { return fill; }, [this](float v) { fill = v; }, 1.f, 0.3f);
class Tweens {
public:
    static Tween To(SceneObject& owner, std::function<float()> getter, std::function<void(float)> setter,
                    float end, float duration);
    static Tween To(SceneObject& owner, std::function<Vec3()> getter, std::function<void(Vec3)> setter,
                    Vec3 end, float duration);
    static Tween To(SceneObject& owner, std::function<Color()> getter, std::function<void(Color)> setter,
                    Color end, float duration);
    // Every tween of the current world.
    static int KillAll(bool complete = false);
};

}  // namespace engine

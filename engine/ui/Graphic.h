#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class RectTransform;
struct UiDrawContext;

// Something drawn on a canvas: its designer colour, whether pointer ray casts stop at it, and
// the tint that widget transitions fade over the colour (kept apart from `color` so a button's
// tint never overwrites what the designer set).
class Graphic : public Component {
    ENGINE_COMPONENT(Graphic, Component)
public:
    static void Describe(TypeBuilder<Graphic>& t);

    Color color{1, 1, 1, 1};
    bool raycastTarget() const { return raycastTarget_; }
    // Through the setter, so the toolkit knows the pointers' targets changed.
    void SetRaycastTarget(bool value);

    RectTransform& rectTransform() const;
    Canvas* canvas() const;

    // The transition tint at this moment; fades run on the world clock.
    Color rendererColor() const;
    // Fades the tint to `target` over `duration` seconds (unscaled time if ignoreTimeScale, so a
    // paused game still highlights its menus). Without useAlpha the alpha is left alone.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // What is drawn: colour times tint.
    Color drawColor() const { return color * rendererColor(); }

    // Whether a ray cast at this screen point stops here (the rectangle contains it).
    virtual bool Raycast(Vec2 screenPoint) const;
    virtual void Draw(UiDrawContext&) {}

    void OnCreate() override;

private:
    struct Fade {
        float from = 1, to = 1;
        double start = 0;
        float duration = 0;
        bool unscaled = true;
    };
    float Evaluate(const Fade& f) const;
    static void Begin(Fade& f, float from, float to, float duration, bool unscaled, double now);

    bool raycastTarget_ = true;
    Fade rgb_[3];
    Fade alpha_;
};

}  // namespace engine

/*
 * Holds the tint as separate fades for red, green, blue and alpha, and works out their values on
 * demand from the world clock, so no tick is needed. Starting a fade first samples the tint shown
 * at that moment, so a fade that interrupts another carries on without a jump.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget_);
}

void Graphic::OnCreate() {
    if (!GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
    UiSystem::Invalidate(transform());
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == raycastTarget_) return;
    raycastTarget_ = value;
    if (objectId().valid()) UiSystem::Invalidate(transform());
}

// Adds a missing RectTransform on demand, so this const getter can change the object.
RectTransform& Graphic::rectTransform() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) rt = &sceneObject().AddComponent<RectTransform>();
    return *rt;
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

float Graphic::Evaluate(const Fade& f) const {
    // Also keeps the division below away from zero; an untouched Fade gives 1, which leaves the
    // colour as designed.
    if (f.duration <= 0) return f.to;
    const Clock& clock = sceneObject().world().clock();
    double now = f.unscaled ? clock.unscaledTime : clock.time;
    float k = static_cast<float>((now - f.start) / f.duration);
    if (k >= 1) return f.to;
    if (k <= 0) return f.from;
    // Fading 1 to 0.5 over 0.2 seconds, a read after 0.1 seconds has k = 0.5 and gives 0.75.
    return f.from + (f.to - f.from) * k;
}

void Graphic::Begin(Fade& f, float from, float to, float duration, bool unscaled, double now) {
    f = {from, to, now, duration, unscaled};
}

Color Graphic::rendererColor() const {
    return {Evaluate(rgb_[0]), Evaluate(rgb_[1]), Evaluate(rgb_[2]), Evaluate(alpha_)};
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Sampled before Begin overwrites the fades it is computed from.
    Color now = rendererColor();
    const Clock& clock = sceneObject().world().clock();
    double t = ignoreTimeScale ? clock.unscaledTime : clock.time;
    const float from[3] = {now.r, now.g, now.b};
    const float to[3] = {target.r, target.g, target.b};
    for (int i = 0; i < 3; ++i) Begin(rgb_[i], from[i], to[i], duration, ignoreTimeScale, t);
    if (useAlpha) Begin(alpha_, now.a, target.a, duration, ignoreTimeScale, t);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    const Clock& clock = sceneObject().world().clock();
    Begin(alpha_, rendererColor().a, alpha, duration, ignoreTimeScale,
          ignoreTimeScale ? clock.unscaledTime : clock.time);
}

bool Graphic::Raycast(Vec2 screenPoint) const {
    return rectTransform().Contains(screenPoint);
}

}  // namespace engine

#pragma once

#include "engine/render/Light2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

// A day of DayLength game-clock seconds: the hour, the night flag, the day or night
// background and the global light's intensity along the daily curve.
class DayNightCycle : public engine::Component {
    ENGINE_COMPONENT(DayNightCycle, engine::Component)
public:
    static void Describe(engine::TypeBuilder<DayNightCycle>& t);

    static bool isNight;
    float CycleSpeed = 1.f;
    float CurrentHour = 0.f;
    engine::Handle<engine::Light2D> GlobalLight;
    float timeOfDay = 0.f;
    float DayLength = 1200.f;
    engine::Handle<engine::SpriteRenderer> BackGround;
    static engine::Handle<DayNightCycle> Instance;

    void OnActivate() override;
    void OnTick() override;
    // The light intensity the curve aims at for an hour h of the day.
    static float TargetIntensity(float hour);

    // Back to daytime with no cycle (tests start each case from a fresh process state).
    static void ResetClassState();
};

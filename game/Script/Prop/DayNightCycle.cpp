/*
 * Advances a game clock on each tick and derives the rest of the day's state from it: the whole
 * hour, the class-wide night flag, the background sprite and the brightness the light eases
 * toward. Activation publishes this component as the shared instance and starts the clock at six
 * in the morning. Since timeOfDay drives the results, changing it moves the picture and the light
 * target together on the next tick.
 */
#include "Script/Prop/DayNightCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

bool DayNightCycle::isNight = false;
engine::Handle<DayNightCycle> DayNightCycle::Instance;

void DayNightCycle::Describe(engine::TypeBuilder<DayNightCycle>& t) {
    t.Field("CycleSpeed", &DayNightCycle::CycleSpeed);
    t.Field("CurrentHour", &DayNightCycle::CurrentHour);
    t.Field("GlobalLight", &DayNightCycle::GlobalLight);
    t.Field("timeOfDay", &DayNightCycle::timeOfDay);
    t.Field("DayLength", &DayNightCycle::DayLength);
    t.Field("BackGround", &DayNightCycle::BackGround);
}

void DayNightCycle::ResetClassState() {
    isNight = false;
    Instance.reset();
}

void DayNightCycle::OnActivate() {
    Instance = this;
    // A "background" object without a renderer keeps the designer's choice rather than none.
    if (engine::SceneObject* background = sceneObject().world().Find("background"))
        if (auto* renderer = background->GetComponent<engine::SpriteRenderer>()) BackGround = renderer;
    if (engine::Light2D* light = GlobalLight.get()) light->intensity = 0.75f;
    // A quarter of the day is hour 6: with DayLength 1200 this is 300, and 300 * 24 / 1200 = 6.
    // TargetIntensity(6) is 0.75, so the light set above already sits on the curve.
    timeOfDay = DayLength * 0.25f;
}

void DayNightCycle::OnTick() {
    // A day without length has no hours: the clock, the picture and the light stand still.
    if (!(DayLength > 0.f)) return;
    float dt = engine::Time::deltaTime();
    timeOfDay += CycleSpeed * dt;
    // Subtracting a day instead of zeroing keeps the overshoot, so no time is lost at midnight.
    // One subtraction is enough while a tick advances the clock by less than a day.
    if (timeOfDay > DayLength) timeOfDay -= DayLength;

    // h keeps its fraction for the smooth curve; only CurrentHour is cut to a whole hour.
    float h = timeOfDay * 24.f / DayLength;
    CurrentHour = std::trunc(h);

    bool day = h >= 6.f && h < 18.f;
    isNight = !day;
    if (engine::SpriteRenderer* background = BackGround.get()) {
        engine::AssetDatabase* assets = sceneObject().world().assets();
        background->sprite =
            assets ? assets->LoadSprite(day ? "Images/background1" : "Images/background2") : nullptr;
    }

    if (engine::Light2D* light = GlobalLight.get()) {
        float target = TargetIntensity(h);
        // Closes a share of the remaining gap, 4 percent at dt = 0.02. The clamp stops a frame
        // longer than half a second from overshooting the target.
        light->intensity += (target - light->intensity) * std::clamp(2.f * dt, 0.f, 1.f);
    }
}

float DayNightCycle::TargetIntensity(float h) {
    // Morning brightens: h = 9 is halfway, giving 0.75 + 0.5 * 0.5 = 1.0.
    if (h >= 6.f && h < 12.f) return 0.75f + 0.5f * std::min((h - 6.f) / 6.f, 1.f);
    if (h >= 12.f && h < 18.f) return 1.25f - 0.5f * std::min((h - 12.f) / 6.f, 1.f);
    if (h >= 18.f && h < 24.f) return 1.25f - 0.9f * std::min((h - 18.f) / 6.f, 1.f);
    return 0.35f + 0.4f * std::min(h / 6.f, 1.f);
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&DayNightCycle::ResetClassState);
}  // namespace

/*
 * Runs one frame of movement and key handling for the character or a clone. Each tick draws random
 * speeds for the elapsed time, pulls the object back inside the field, serves the sprint, volume
 * and speed keys, and walks last, so a step over the edge is undone early in the next tick.
 * Facing, sprint state and multipliers are class-wide and shared by the character and its clones,
 * while speeds, sprint timer and clone scale belong to each component. OnActivate has to record
 * the resting scale before Walk mirrors the sprite from it.
 */
#include "Script/Player/Move.h"

#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "Script/UI/Card0.h"
#include "Script/UI/Music.h"
#include "Script/UI/Pause.h"
#include "Script/UI/VirtualJoystick.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/Slider.h"

bool Move::isOverturn = false;
bool Move::Accelerating = false;
float Move::accelerationMultiplier = 1.f;
engine::Vec3 Move::originalScale{1, 1, 1};
float Move::Speedboost = 0.f;

namespace {

using engine::KeyCode;

// Speed bands by elapsed game time: the character gets livelier as the run goes on.
struct SpeedBand {
    double upTo;  // inclusive upper end of the elapsed time
    float xMin, xMax, yMin, yMax;
};
// Must stay sorted by rising upTo, because BandAt takes the first band that fits: 300.0 still
// gives the first band, 300.5 the second.
constexpr SpeedBand kBands[] = {
    {300.0, 1.55f, 3.55f, 2.55f, 3.55f},
    {600.0, 2.55f, 4.55f, 3.55f, 4.55f},
    {2000.0, 2.55f, 5.55f, 4.55f, 5.55f},
    {5000.0, 3.55f, 6.55f, 5.55f, 6.55f},
};
// BandAt returns this without a comparison once the bands above have failed, so its upTo is not
// read.
constexpr SpeedBand kLastBand{0.0, 4.55f, 6.55f, 6.55f, 7.55f};

const SpeedBand& BandAt(double totalTimer) {
    for (const SpeedBand& band : kBands)
        if (totalTimer <= band.upTo) return band;
    return kLastBand;
}

GameManager* Manager() {
    return GameManager::instance.get();
}

bool IsAndroid() {
    return engine::Application::platform() == engine::PlatformKind::Android;
}

}  // namespace

void Move::Describe(engine::TypeBuilder<Move>& t) {
    t.Field("boundaryX", &Move::boundaryX);
    t.Field("boundaryY", &Move::boundaryY);
    t.Field("speedx", &Move::speedx);
    t.Field("speedy", &Move::speedy);
    t.Field("timer", &Move::timer);
    t.Field("virtualJoystick", &Move::virtualJoystick);
    t.Field("CloneOriginalScale", &Move::CloneOriginalScale);
    t.Field("SpeedBonus", &Move::SpeedBonus);
}

void Move::ResetClassState() {
    isOverturn = false;
    Accelerating = false;
    accelerationMultiplier = 1.f;
    originalScale = {1, 1, 1};
    Speedboost = 0.f;
}

bool Move::IsClone() const {
    return sceneObject().CompareTag("PlayerClone");
}

// The character's resting scale goes into the class-wide originalScale and a clone's into its own
// field; Walk picks between them by the same tag test.
void Move::OnActivate() {
    if (IsClone())
        CloneOriginalScale = transform().localScale();
    else
        originalScale = transform().localScale();

    if (IsAndroid()) {
        engine::SceneObject* controller = sceneObject().world().Find("JoystickController");
        virtualJoystick = controller ? controller->GetComponent<VirtualJoystick>() : nullptr;
    }
}

void Move::OnTick() {
    // During a sprint the speeds drawn last stay in force, so the multiplier works on a steady
    // base instead of a new random one each tick.
    if (!Accelerating) DrawSpeeds();
    ClampToField();
    SprintKey();
    VolumeWhilePaused();
    if (Accelerating) SprintTimer();
    SpeedKey();
    // This flag stops walking alone; the clamp, the keys and the sprint timer above run
    // regardless.
    if (!GameManager::isMove_Player) return;
    Walk();
}

void Move::DrawSpeeds() {
    const SpeedBand& band = BandAt(Spawn::TotalTimer);
    speedx = engine::Random::RangeFloat(band.xMin, band.xMax);
    speedy = engine::Random::RangeFloat(band.yMin, band.yMax);
}

void Move::ClampToField() {
    engine::Vec3 p = transform().position();
    p.x = engine::math::Clamp(p.x, -boundaryX, boundaryX);
    p.y = engine::math::Clamp(p.y, -boundaryY, boundaryY);
    transform().SetPosition(p);
}

void Move::SprintKey() {
    const bool pressed =
        engine::input::KeyPressed(KeyCode::LeftShift) || engine::input::KeyPressed(KeyCode::JoystickButton3);
    // The sprint itself is left to the card script; here it is only requested, with at least 100
    // sun, outside a running sprint and while game time moves.
    if (GameManager::Sun >= 100 && !Accelerating && pressed && engine::Time::timeScale() != 0.f) {
        GameManager* manager = Manager();
        if (Card0* card = manager ? manager->card0Script.get() : nullptr) card->sprint();
    }
}

void Move::VolumeWhilePaused() {
    if (engine::Time::timeScale() != 0.f) return;
    GameManager* manager = Manager();
    Music* music = manager ? manager->MusicScript.get() : nullptr;
    engine::Slider* slider = music ? music->VolumeSlider.get() : nullptr;
    if (!slider) return;

    // The left trigger is tested first, so with both pulled the volume falls until it reaches
    // zero, where the right one takes over.
    const float right = engine::input::AxisValue("Right Trigger");
    const float left = engine::input::AxisValue("Left Trigger");
    const float volume = slider->value();
    // Going down the steps get finer near silence; going up they grow towards full volume.
    if (left > 0.f && volume > 0.f) {
        // A fully pulled trigger (1.0) takes 0.002 per tick at volume 0.6, about 0.0013 at 0.3 and
        // 0.001 at 0.1.
        const float d = volume >= 0.5f ? -500.f : (volume >= 0.25f ? -750.f : -1000.f);
        music->ChangeMusicValue(left / d);
    } else if (right > 0.f && volume < 1.f) {
        const float d = volume <= 0.5f ? 1000.f : (volume <= 0.75f ? 750.f : 500.f);
        music->ChangeMusicValue(right / d);
    }
}

void Move::SprintTimer() {
    timer += engine::Time::deltaTime();
    // The heal is 0.015 percent of the character's published health per tick: 0.03 at 200 health.
    // That is far below the one percent at which ChangeHealth shows a number.
    if (Player* player = GetComponent<Player>()) player->ChangeHealth(Player::CurHp / 100.f * 0.015f, false);
    if (timer >= 10.f) {
        timer = 0.f;
        Accelerating = false;
        accelerationMultiplier = 1.f;
    }
}

void Move::SpeedKey() {
    if (!engine::input::KeyPressed(KeyCode::LeftControl) &&
        !engine::input::KeyPressed(KeyCode::JoystickButton2))
        return;
    GameManager* manager = Manager();
    Pause* pause = manager ? manager->pauseScript.get() : nullptr;
    if (!pause) return;
    if (engine::Time::timeScale() != 0.f)
        pause->OnSpeed();
    else
        pause->HPTOSUN();
}

void Move::Walk() {
    const bool clone = IsClone();
    const engine::Vec3 s = clone ? CloneOriginalScale : originalScale;
    // Speedboost scales the character alone. At its starting value of 0 the character turns but
    // does not move, while clones walk with a factor of 1.
    const float boost = clone ? 1.f : Speedboost;
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 p = transform().position();

    float x = 0.f;
    float y = 0.f;
    float newX = 0.f;
    float newY = 0.f;
    if (IsAndroid()) {
        VirtualJoystick* stick = virtualJoystick.get();
        if (!stick) return;
        const engine::Vec2 v = stick->GetInputVector();
        // A released stick leaves the character exactly where it stands.
        if (v.SqrMagnitude() < 1e-10f) return;
        x = v.x;
        y = v.y;
        // With x = 1, speedx = 3, both multipliers at 1 and dt = 0.02 the step is 0.06 units,
        // times the default SpeedBonus of 1.1 gives 0.066. The other platforms walk without
        // SpeedBonus.
        newX = p.x + x * speedx * SpeedBonus * accelerationMultiplier * boost * dt;
        newY = p.y + y * speedy * SpeedBonus * accelerationMultiplier * boost * dt;
    } else {
        x = engine::input::AxisRawValue("Horizontal");
        y = engine::input::AxisRawValue("Vertical");
        newX = p.x + x * speedx * accelerationMultiplier * boost * dt;
        newY = p.y + y * speedy * accelerationMultiplier * boost * dt;
    }

    // Straight up or down keeps the way the character faces.
    if (x < 0.f) {
        isOverturn = true;
        // Mirrored from the stored resting scale, not from the current one, so holding the key
        // does not flip the sprite back and forth every tick.
        transform().SetLocalScale({-s.x, s.y, s.z});
    } else if (x > 0.f) {
        isOverturn = false;
        transform().SetLocalScale(s);
    }

    transform().SetPosition({newX, newY, 0.f});
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation
// without an explicit call.
const bool kClassStateRegistered = engine::ClassState::Register(&Move::ResetClassState);
}  // namespace

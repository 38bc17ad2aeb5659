/*
 * Ends a lost battle and brings the player back into it. ShowReStartUI fills the panel from the
 * global game state, computes and submits the score, then marks the game Dead and freezes time.
 * Restart, called by name or by the gamepad button while Dead, either spends a revive and mends
 * the scene or asks GameManager for a fresh battle, and then lets time run again. The score goes
 * from ComputeScore through ColoredScore into rich text, from which ScoreColor reads the colour
 * back to choose the outline.
 */
#include "Script/ReStart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "Script/GameManager.h"
#include "Script/GamepadScript.h"
#include "Script/PersonalRecords.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Spawn.h"
#include "Script/UI/RecordLine.h"
#include "engine/core/ClassState.h"
#include "engine/core/Format.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/text/RichText.h"
#include "engine/time/Time.h"
#include "engine/ui/Outline.h"

uint64_t ReStart::GameScore = 0;
// Follows the most recently activated panel; the static ShowReStartUI reaches its widgets through
// it.
engine::Handle<ReStart> ReStart::instance;

namespace {

using engine::fmtx::Composite;

struct ScoreBand {
    uint64_t upTo;  // inclusive
    const char* format;
};
// Must stay in ascending order, because the first band whose limit is not below the score wins:
// 5000 is purple, 5001 is blue.
constexpr std::array<ScoreBand, 10> kScoreBands = {{
    {5000, "<color=purple>{0}</color>"},
    {20000, "<color=blue>{0}</color>"},
    {80000, "<color=cyan>{0}</color>"},
    {320000, "<color=green>{0}</color>"},
    {1000000, "<color=yellow>{0}</color>"},
    {4500000, "<color=orange>{0}</color>"},
    {9500000, "<color=red>{0}</color>"},
    {35000000, "<color=white>{0}</color>"},
    {100000000, "<color=#4169e1>{0}</color>"},
    {2147483647, "<color=#FF00FF>{0}</color>"},
}};

// Six hex digits of a colour, each channel rounded to a byte.
std::string HexRgb(engine::Color c) {
    // Clamped after rounding, so a channel slightly outside 0 to 1 still prints as two digits: 1.0
    // gives FF, and 1.2 gives FF as well.
    auto byte = [](float v) { return std::clamp(engine::fmtx::RoundToInt(v * 255.f), 0, 255); };
    return fmt::format("{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

// 2^64: a sum this large no longer fits the score.
constexpr double kScoreLimit = 18446744073709551616.0;

}  // namespace

void ReStart::Describe(engine::TypeBuilder<ReStart>& t) {
    t.Field("ReStartUI", &ReStart::ReStartUI);
    t.Field("ReStartText", &ReStart::ReStartText);
    t.Field("BottomText", &ReStart::BottomText);
    t.Field("ScoreText", &ReStart::ScoreText);
    t.Field("ReStartImage", &ReStart::ReStartImage);
    t.Method("Restart", &ReStart::Restart);
}

void ReStart::ResetClassState() {
    GameScore = 0;
    instance.reset();
}

void ReStart::OnActivate() {
    instance = this;
}

void ReStart::OnTick() {
    if (engine::input::KeyPressed(engine::KeyCode::JoystickButton0) && GamepadScript::IsControllerConnected &&
        GameManager::gameState == GameManager::GameStateType::Dead)
        Restart();
}

uint64_t ReStart::ComputeScore() {
    const double t = Spawn::TotalTimer;
    const uint32_t L = Spawn::TotalLevel;
    const uint32_t V = Player::CurLevel;
    const uint32_t E = Player::CurExp;

    // Below an hour the player's level scales the time: 1000 s at level 10 is 1000 * 150 * 1.2 =
    // 180000. From an hour on it no longer does: 4000 s is 540000 + 400 * 80 = 572000.
    const double time =
        t < 3600.0 ? t * 150.0 * (static_cast<double>(V) * 0.02 + 1.0) : (t - 3600.0) * 80.0 + 540000.0;
    // Whole-number divisions first; the damage tally is negative, so this part lowers the score.
    const int64_t coins = GameManager::Spend / 15 + static_cast<int64_t>(GameManager::Sun / 8u);
    // Spawn's difficulty table sets L from 0 to 6, which keeps this unsigned divisor between 34
    // and 40. The same damage therefore weighs more at later stages: -4000 costs 100 points at
    // level 0 and about 118 at level 6.
    const float economy = static_cast<float>(coins) + GameManager::BulletDamage / static_cast<float>(40u - L);
    const uint32_t stage = 25u * L;
    const float experience = (static_cast<float>(V) * 0.1f + 2.5f) * static_cast<float>(E);
    // The exponent is the float 1.8f widened to double, a touch below 1.8; a plain 1.8 would shift
    // scores slightly. Level 10 gives about 63.1 * 180, or 11357.
    const float power =
        static_cast<float>(std::pow(static_cast<double>(V), static_cast<double>(1.8f))) * 180.f;
    const uint32_t square = V * V * 300u;

    double sum = time;
    sum += economy;
    sum += stage;
    sum += experience;
    sum += power;
    sum += square;

    // A game whose damage outweighs the rest scores nothing rather than wrapping around.
    if (!(sum > 0.0)) return 0;
    // Converting a double of 2^64 or more to uint64_t is undefined, so such a sum stops at the
    // largest score. A NaN has already returned zero, because the test above is written as a
    // negation.
    if (sum >= kScoreLimit) return UINT64_MAX;
    return static_cast<uint64_t>(sum);
}

std::string ReStart::ColoredScore(uint64_t score, double unscaledTime) {
    for (const ScoreBand& band : kScoreBands)
        if (score <= band.upTo) return Composite(band.format, score);
    // Beyond every band the colour runs through the hues, back and forth every two seconds.
    const double r = std::fmod(unscaledTime, 2.0);
    // A triangle wave from 0 to 1 and back: r = 0 gives hue 0, 0.5 gives 0.5, 1 gives 1, and 1.5
    // gives 0.5 again.
    const float hue = static_cast<float>(1.0 - std::fabs(r - 1.0));
    return Composite("<color=#{0}>{1}</color>", HexRgb(engine::Color::HSVToRGB(hue, 1.f, 1.f)), score);
}

engine::Color ReStart::ScoreColor(const std::string& coloredScore) {
    std::vector<engine::TextRun> runs;
    engine::ParseRichText(coloredScore, {}, runs);
    // The last run is taken because ShowScore puts an uncoloured label in front of the digits; the
    // first run would give the label's colour.
    return runs.empty() ? engine::Color::White() : runs.back().color;
}

engine::Color ReStart::OutlineFor(engine::Color textColor) {
    // The darker bands (purple, blue, green) vanish into a black rim on the dark panel; a light
    // rim sets them apart, and every other band keeps the black one.
    constexpr float kReadable = 4.5f;
    const engine::Color black = engine::Color::Black();
    return engine::Color::ContrastRatio(textColor, black) >= kReadable ? black : engine::Color::White();
}

void ReStart::ShowScore(uint64_t score, double unscaledTime) {
    engine::Text* text = ScoreText.get();
    if (!text) return;
    // Written before the outline is chosen, since the colour is parsed back out of this very
    // string.
    text->text = "分数:" + ColoredScore(score, unscaledTime);
    if (auto* outline = text->GetComponent<engine::Outline>())
        outline->effectColor = OutlineFor(ScoreColor(text->text));
}

void ReStart::ShowReStartUI(bool isPlayerDead) {
    ReStart* self = instance.get();
    if (!self) return;

    if (engine::SceneObject* panel = self->ReStartUI.get()) panel->SetActive(true);
    if (engine::Text* text = self->ReStartText.get())
        text->text = Composite("555,您于<color=yellow>{0:0.00}秒</color>失败了!", Spawn::TotalTimer);
    if (engine::Text* text = self->BottomText.get())
        text->text = GameManager::reviveCount != 0
                         ? Composite("您有<color=cyan>{0}</color>次重生机会!", GameManager::reviveCount)
                         : std::string("您已经<color=red>没有重生机会了!</color>");

    // Has to precede both the display and the record submission, which use the stored value.
    GameScore = ComputeScore();
    self->ShowScore(GameScore, engine::Time::unscaledTime());

    // Submitted whether or not the scene has a RecordLine to announce the result.
    const PersonalRecords::Broken broken =
        PersonalRecords::Submit(PersonalRecords::CurrentMode(), GameScore, Spawn::TotalTimer);
    if (RecordLine* line = self->sceneObject().world().FindComponent<RecordLine>()) line->Show(broken);

    if (isPlayerDead) {
        if (engine::Image* image = self->ReStartImage.get()) {
            image->sprite = GameManager::Sprites[0];
            // The negative x scale mirrors the picture.
            image->transform().SetLocalScale({-1.f, 1.f, 1.f});
        }
    }

    // Opens the way for the gamepad restart in OnTick, which ignores the button in any other
    // state.
    GameManager::gameState = GameManager::GameStateType::Dead;
    engine::Time::SetTimeScale(0.f);
}

void ReStart::Restart() {
    engine::World& world = sceneObject().world();
    if (GameManager::reviveCount > 0) {
        GameManager::reviveCount -= 1;

        // A character that died this very frame is still there until the frame ends.
        const std::vector<engine::SceneObject*> players = world.FindAllWithTag("Player");
        const bool playerLeft = std::any_of(players.begin(), players.end(),
                                            [](const engine::SceneObject* g) { return !g->destroying(); });
        // The battle can also be lost with the character still standing; spawning only when no
        // live one is left avoids a second.
        if (!playerLeft)
            engine::Instantiate(GameManager::GameObjects[0], engine::Vec3{-5.75f, -0.25f, 0.f},
                                engine::Vec3{});

        for (engine::SceneObject* g : world.FindAllWithTag("House"))
            if (House* house = g->GetComponent<House>())
                house->currentHealth = static_cast<float>(house->Health);

        if (engine::SceneObject* panel = ReStartUI.get()) panel->SetActive(false);
    } else if (GameManager* manager = GameManager::instance.get()) {
        manager->QuickRestart();
    }

    // Reached from both branches, so the freeze set by ShowReStartUI is lifted after a revive and
    // after a full restart alike.
    GameManager::gameState = GameManager::GameStateType::Playing;
    engine::Time::SetTimeScale(1.f);
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&ReStart::ResetClassState);
}  // namespace

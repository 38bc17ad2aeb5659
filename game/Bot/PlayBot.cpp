#include "Bot/PlayBot.h"

#include <algorithm>
#include <cmath>

#include "Script/Enemy/Brain.h"
#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/Player.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/Prop/Fertilizer.h"
#include "Script/Prop/Taco.h"
#include "Script/Prop/Vase.h"
#include "Script/UI/Pause.h"
#include "Title/Script/UI/ClickStart.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::KeyCode;

constexpr float kFieldTop = 4.2f;
constexpr float kLaneStep = 0.3f;
constexpr float kDeadBand = 0.12f;  // close enough to the lane: no key, no jitter
constexpr int kCardEvery = 20;      // frames between looks at the cards
constexpr int kLaneEvery = 4;       // frames between lane choices
constexpr float kHomeX = -5.75f;    // where the character waits, in front of the house

bool Alive(const engine::SceneObject* o) {
    return o && o->activeInHierarchy() && !o->destroying();
}

engine::Vec2 At(const engine::SceneObject& o) {
    const engine::Vec3 p = o.transform().position();
    return {p.x, p.y};
}

float Bell(float d, float width) {
    return std::exp(-(d * d) / (2.f * width * width));
}

// The menu buttons by the shot they choose: basic, star, diamond, chomper.
constexpr const char* kShotButtons[] = {"AlternativeProjectilesButton", "AlternativeProjectilesButton1",
                                        "AlternativeProjectilesButton2", "AlternativeProjectilesButton3"};

int ShotIndex(GameManager::ProjectileType type) {
    switch (type) {
        case GameManager::ProjectileType::Star:
            return 1;
        case GameManager::ProjectileType::Diamond:
            return 2;
        case GameManager::ProjectileType::Chomper:
            return 3;
        default:
            return 0;
    }
}

struct CardRule {
    KeyCode key;
    uint32_t sunNeeded;  // kept in hand after buying, so the shots can still be paid
    size_t enemiesNeeded;
};

// The cards worth buying, most urgent first: the free lightning storm, area cards against a
// crowd, the rows of plants and satellites when the sun allows.
constexpr CardRule kCards[] = {
    {KeyCode::BackQuote, 0, 3}, {KeyCode::Alpha6, 500, 2},  {KeyCode::Alpha5, 800, 4},
    {KeyCode::Alpha8, 1000, 4}, {KeyCode::Alpha3, 1200, 2}, {KeyCode::Alpha9, 2500, 1},
    {KeyCode::Alpha7, 1500, 6}, {KeyCode::Alpha4, 1200, 5},
};

}  // namespace

void PlayBot::Hold(engine::Input& in, KeyCode key, bool down) {
    bool& held = held_[static_cast<size_t>(key)];
    if (held == down) return;
    held = down;
    in.QueueKey(key, down);
}

void PlayBot::Release(engine::Input& in) {
    for (size_t k = 0; k < held_.size(); ++k)
        if (held_[k]) Hold(in, static_cast<KeyCode>(k), false);
}

void PlayBot::Look(engine::World& world, engine::Vec2 player) {
    seen_.clear();
    for (engine::SceneObject* o : world.AllWithTag("Enemy")) {
        if (!Alive(o)) continue;
        const Brain* brain = o->GetComponent<Brain>();
        if (brain && brain->isHypnotized) continue;  // it fights for the player now
        seen_.push_back({At(*o)});
    }
    for (engine::SceneObject* o : world.AllWithTag("Supply")) {
        if (!Alive(o)) continue;
        const bool touch = o->GetComponent<Fertilizer>() || o->GetComponent<Taco>();
        if (touch || o->GetComponent<Vase>()) seen_.push_back({At(*o), true, touch});
    }
    (void)player;
}

float PlayBot::ChooseLane(engine::Vec2 player) const {
    float best = player.y, bestScore = -1e30f;
    for (float y = -kFieldTop; y <= kFieldTop + 1e-3f; y += kLaneStep) {
        float threat = 0.f, gain = 0.f;
        for (const Seen& s : seen_) {
            const float dx = s.at.x - player.x;
            const float dy = s.at.y - y;
            if (s.pickup) {
                if (s.touch && dx > -2.f && dx < 6.f) gain += 3.f * Bell(dy, 0.4f);
                if (!s.touch && dx > 0.5f) gain += 1.5f * Bell(dy, 0.35f);
                continue;
            }
            if (dx > -1.f && dx < 4.f) threat += Bell(dy, 0.65f) * 1.5f / std::max(dx + 1.2f, 0.4f);
            // The nearer the house, the more urgent the shot.
            const float urgency = 1.f + 3.f * std::clamp((2.f - s.at.x) / 10.f, 0.f, 1.f);
            if (dx > 0.5f) gain += urgency * Bell(dy, 0.35f) / (1.f + 0.1f * dx);
        }
        const float score = gain - 3.f * threat - 0.08f * std::fabs(y - player.y);
        if (score > bestScore) {
            bestScore = score;
            best = y;
        }
    }
    return best;
}

void PlayBot::Steer(engine::Input& in, engine::Vec2 player) {
    // An enemy that slipped past walks on to the house: turn round and shoot it first.
    const Seen* behind = nullptr;
    for (const Seen& s : seen_)
        if (!s.pickup && s.at.x < player.x - 0.4f && (!behind || s.at.x < behind->at.x)) behind = &s;
    if (behind) targetY_ = behind->at.y;

    const float dy = targetY_ - player.y;
    Hold(in, KeyCode::W, dy > kDeadBand);
    Hold(in, KeyCode::S, dy < -kDeadBand);

    // Stay just in front of the house, where few get past; go for a pickup in the chosen lane.
    float wantX = kHomeX;
    for (const Seen& s : seen_)
        if (s.touch && std::fabs(s.at.y - targetY_) < 0.6f && s.at.x - player.x < 3.f) wantX = s.at.x;
    targetX_ = std::clamp(wantX, kHomeX - 0.6f, -2.5f);
    const bool facingLeft = Move::isOverturn;
    bool left = player.x > targetX_ + 0.4f;
    bool right = player.x < targetX_ - 0.4f;
    // A one-frame step turns the character: its facing follows the last horizontal move.
    if (behind) {
        left = !facingLeft && std::fabs(dy) < 0.5f;
        right = false;
    } else if (facingLeft && !left) {
        right = true;
    }
    Hold(in, KeyCode::A, left);
    Hold(in, KeyCode::D, right && !left);
}

void PlayBot::UseCards(engine::World& world) {
    (void)world;
    size_t enemies = 0;
    for (const Seen& s : seen_) enemies += s.pickup ? 0 : 1;
    for (const CardRule& rule : kCards) {
        if (enemies < rule.enemiesNeeded || GameManager::Sun < rule.sunNeeded) continue;
        // A card that is cooling refuses with a buzz: the next rule gets its turn next time.
        if ((frame_ / kCardEvery + static_cast<uint64_t>(rule.key)) % 3 != 0) continue;
        auto& in = world.input();
        in.QueueKey(rule.key, true);
        in.QueueKey(rule.key, false);
        ++cardsTried_;
        return;
    }
}

void PlayBot::ChooseShot(engine::World& world) {
    engine::Input& in = world.input();
    const int current = ShotIndex(WeaponSwitcher::currentProjectileType);
    if (menuStep_ == 0) {
        // Diamonds cost sun every shot: only against a crowd with plenty in hand, and back to
        // the basic shot well before the sun runs out, so the cards can still be bought.
        size_t enemies = 0;
        for (const Seen& s : seen_) enemies += s.pickup ? 0 : 1;
        wantShot_ = GameManager::Sun >= 4000 && enemies >= 4 ? 2 : GameManager::Sun < 1500 ? 0 : current;
        if (wantShot_ == current || frame_ % 30 != 0) return;
        in.QueueKey(KeyCode::Mouse1, true);
        in.QueueKey(KeyCode::Mouse1, false);
        menuStep_ = 1;
        return;
    }
    WeaponSwitcher* switcher = world.FindComponent<WeaponSwitcher>();
    engine::SceneObject* menu = switcher ? switcher->AlternativeProjectiles.get() : nullptr;
    engine::Transform* button = menu ? menu->transform().Find(kShotButtons[wantShot_]) : nullptr;
    auto* rect = button ? button->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !menu->activeInHierarchy()) {
        menuStep_ = 0;
        return;
    }
    const engine::Rect r = rect->screenRect();
    switch (menuStep_++) {
        case 1:
            in.QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
            break;
        case 2:
            in.QueueMouseButton(0, true);
            break;
        case 3:
            in.QueueMouseButton(0, false);
            break;
        default:
            // The menu closes on the next left click.
            in.QueueMouseButton(0, true);
            in.QueueMouseButton(0, false);
            menuStep_ = 0;
            break;
    }
}

bool PlayBot::Exchange(engine::Input& in) {
    auto tap = [&in](KeyCode key) {
        in.QueueKey(key, true);
        in.QueueKey(key, false);
    };
    switch (exchangeStage_) {
        case 1:
            // Paused: the speed key trades health for sun and resumes.
            exchangeStage_ = Pause::isPause ? 2 : 0;
            if (Pause::isPause) tap(KeyCode::LeftControl);
            return true;
        case 2:
            // A refused trade leaves the game paused.
            exchangeStage_ = 0;
            if (Pause::isPause) tap(KeyCode::Space);
            return true;
        default:
            break;
    }
    const bool low = GameManager::Sun < 100 && Player::CurHp > 100.f && Player::MaxHp > 100.f;
    if (!low || exchangesTried_ >= 5 || frame_ % 60 != 0) return false;
    ++exchangesTried_;
    Release(in);
    tap(KeyCode::Space);
    exchangeStage_ = 1;
    return true;
}

void PlayBot::PressStart(engine::World& world) {
    // On the title screen the bot starts the battle with the start button, as a player would.
    if (!world.FindComponent<ClickStart>() || frame_ % 30 != 0) return;
    engine::SceneObject* button = world.Find("Canvas/StartButton");
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect || !button->activeInHierarchy()) return;
    const engine::Rect r = rect->screenRect();
    engine::Input& in = world.input();
    in.QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
    startClick_ = true;
}

void PlayBot::Think(engine::World& world) {
    ++frame_;
    engine::Input& in = world.input();
    if (startClick_) {
        // The pointer arrived last frame: now the click.
        in.QueueMouseButton(0, true);
        in.QueueMouseButton(0, false);
        startClick_ = false;
        return;
    }
    engine::SceneObject* player = world.FindWithTag("Player");
    if (!Alive(player) || GameManager::gameState == GameManager::GameStateType::Dead) {
        Release(in);
        PressStart(world);
        return;
    }
    if (Exchange(in)) return;
    const engine::Vec2 at = At(*player);
    Look(world, at);
    if (frame_ % kLaneEvery == 1) targetY_ = ChooseLane(at);
    Steer(in, at);
    Hold(in, KeyCode::J, true);
    if (frame_ % kCardEvery == 0) UseCards(world);
    ChooseShot(world);
}

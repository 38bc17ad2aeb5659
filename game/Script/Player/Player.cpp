/*
 * Keeps health, experience and level for the character, and health alone for its clones. Other
 * code adds to the class-wide CurExp; each tick the character copies that pool into currentExp,
 * publishes its own values to the other class-wide fields, corrects health against its limits and
 * levels up at most once. Publishing comes before the corrections and the level-up, so readers
 * such as WeaponSwitcher see a new level one tick later. Health falls through ChangeHealth or
 * ChangeMaxHealth, which end in Die at zero, whereas a maximum found at zero by the tick removes
 * the object without the game-over panel.
 */
#include "Script/Player/Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "Script/GameManager.h"
#include "Script/Player/Move.h"
#include "Script/Player/WeaponSwitcher.h"
#include "Script/ReStart.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

float Player::CurHp = 0.f;
float Player::MaxHp = 0.f;
uint32_t Player::CurExp = 0;
uint32_t Player::CurLevel = 0;
uint32_t Player::CurMaxExp = 0;
uint32_t Player::CurUltraHealth = 0;

// Keep one row per level up to kMaxLevel. A missing row would be filled with zeros, and a health
// cap of 0 makes OnTick trim the maximum to 0 and then destroy the character. Level 0 has no row
// and runs on the values of the Exp and UltraHealth fields.
const Player::LevelRow Player::kLevelTable[Player::kMaxLevel] = {
    {500, 300},
    {1200, 600},
    {2400, 900},
    {4400, 1200},
    {7500, 1666},
    {10000, 2000},
    {13555, 2888},
    {17777, 3666},
    {24000, 5000},
    {30000, 6666},
    {38888, 8000},
    {46666, 11500},
    {60000, 14500},
    {78000, 19500},
    {95555, 23333},
    {111111, 28888},
    {135790, 36666},
    {155555, 49999},
    {177777, 66666},
    {200000, 79999},
    {300000, 99999},
    {500000, 129999},
    {750000, 159999},
    {1000000, 179999},
    {1600000, 199999},
    {2400000, 299999},
    {4500000, 399999},
    {8000000, 599999},
    {15000000, 799999},
    {30000000, 1000000},
    {50000000, 10000000},
    {100000000, 100000000},
    {1000000000, 1000000000},
};

namespace {

// Converting a float outside the int range is undefined behaviour, so such values are pinned to
// the limits and NaN becomes 0. The literal 2147483647.f rounds up to 2147483648, hence the >=
// test. In range the fraction is dropped: -12.7 gives -12.
int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Health-bar skins by revives left: background and fill sprite of the "Images/bars" sheet.
struct Skin {
    uint32_t revives;
    const char* background;
    const char* fill;
};
constexpr Skin kSkins[] = {
    {1, "bars_8", "bars_9"},   {2, "bars_6", "bars_7"},   {3, "bars_2", "bars_3"},
    {4, "bars_10", "bars_11"}, {5, "bars_12", "bars_13"},
};

constexpr engine::Color kLevelBgLow{0.235f, 0.235f, 0.117f, 1.f};
constexpr engine::Color kLevelBgHigh{1.f, 1.f, 0.5f, 1.f};
constexpr uint32_t kLastThreshold = 1000000000;

}  // namespace

void Player::Describe(engine::TypeBuilder<Player>& t) {
    t.Field("Level", &Player::Level);
    t.Field("Exp", &Player::Exp);
    t.Field("currentExp", &Player::currentExp);
    t.Field("Health", &Player::Health);
    t.Field("currentHealth", &Player::currentHealth);
    t.Field("HpBar", &Player::HpBar);
    t.Field("ExpBar", &Player::ExpBar);
    t.Field("LevelText", &Player::LevelText);
    t.Field("LevelTextBG", &Player::LevelTextBG);
    t.Field("UltraHealth", &Player::UltraHealth);
    t.Field("transitionDuration", &Player::transitionDuration);
}

void Player::ResetClassState() {
    CurHp = 0.f;
    MaxHp = 0.f;
    CurExp = 0;
    CurLevel = 0;
    CurMaxExp = 0;
    CurUltraHealth = 0;
}

// The health setters ask this first, so a component whose object the world no longer counts as
// alive ignores further changes and does not call Die from them.
bool Player::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void Player::OnActivate() {
    Move::isOverturn = false;
    spriteRenderer = GetComponent<engine::SpriteRenderer>();

    // A clone lives for ten seconds at most and starts at full health, whatever its fields held
    // before.
    if (sceneObject().CompareTag("PlayerClone")) {
        Health = 200.f;
        currentHealth = 200.f;
        engine::Destroy(&sceneObject(), 10.f);
    }

    if (engine::Slider* bar = HpBar.get()) {
        engine::Transform& t = bar->transform();
        // The fill sits below "Fill Area", so it is looked up from there. A part that is not found
        // leaves its handle empty, and the skin code then passes over it.
        engine::Transform* bg = t.Find("Background");
        engine::Transform* area = t.Find("Fill Area");
        engine::Transform* fill = area ? area->Find("Fill") : nullptr;
        HpBarBG = bg ? &bg->sceneObject() : nullptr;
        HpBarFillArea = area ? &area->sceneObject() : nullptr;
        HpBarFillAreaFill = fill ? &fill->sceneObject() : nullptr;
        HpBarBGImage = bg ? bg->sceneObject().GetComponent<engine::Image>() : nullptr;
        HpBarFillAreaFillImage = fill ? fill->sceneObject().GetComponent<engine::Image>() : nullptr;
    }

    if (engine::AssetDatabase* db = sceneObject().world().assets()) {
        try {
            spritebars = db->LoadAllSprites("Images/bars");
        } catch (const engine::LoadError& e) {
            // A broken sheet costs the skins, not the character.
            fmt::print(stderr, "health bar skins left out: {}\n", e.what());
        }
    }
}

void Player::OnTick() {
    if (engine::Slider* bar = HpBar.get()) bar->SetValue(currentHealth / Health * 100.f);

    const bool isPlayer = sceneObject().CompareTag("Player");
    // Clones must stay out of this block, or they would overwrite the character's published
    // values.
    if (isPlayer) {
        currentExp = CurExp;
        ShowExperience();
        CurUltraHealth = UltraHealth;
        CurLevel = Level;
        CurMaxExp = Exp;
        CurHp = currentHealth;
        MaxHp = Health;
        SkinHealthBar();
    }

    // A maximum worn down to nothing by other means removes the character quietly.
    if (Health <= 0.f) engine::Destroy(&sceneObject());
    // The order matters for one tick: with both values at 350 and a cap of 300, this tick trims
    // Health to 300 and currentHealth follows on the next.
    if (currentHealth >= Health) currentHealth = Health;
    if (Health >= static_cast<float>(UltraHealth)) Health = static_cast<float>(UltraHealth);

    if (isPlayer && currentExp >= Exp) LevelUp();
}

void Player::ShowExperience() {
    if (engine::Text* label = LevelText.get()) label->text = std::to_string(Level);

    float percent = static_cast<float>(currentExp) / static_cast<float>(Exp) * 100.f;
    if (engine::Slider* bar = ExpBar.get()) {
        bar->SetValue(percent);
        percent = bar->value();  // the colour follows what the bar shows
    }
    // With a threshold of 500, 31 points give 6.2 percent and the dark colour, 32 give 6.4 percent
    // and the bright one.
    if (engine::Image* bg = LevelTextBG.get())
        bg->color = percent >= 0.f && percent < 6.3f ? kLevelBgLow : kLevelBgHigh;
}

// Gives null when the sheet failed to load or has no sprite of that name; SkinHealthBar then
// assigns that null to the image.
const engine::Sprite* Player::BarSprite(const char* name) const {
    auto it = std::find_if(spritebars.begin(), spritebars.end(),
                           [name](const engine::Sprite* s) { return s && s->name == name; });
    return it != spritebars.end() ? *it : nullptr;
}

// A revive count without a row, such as 0 or 6, matches nothing and leaves the sprites as they
// are.
void Player::SkinHealthBar() {
    for (const Skin& skin : kSkins) {
        if (skin.revives != GameManager::reviveCount) continue;
        if (engine::Image* bg = HpBarBGImage.get()) bg->sprite = BarSprite(skin.background);
        if (engine::Image* fill = HpBarFillAreaFillImage.get()) fill->sprite = BarSprite(skin.fill);
        return;
    }
}

// From level 0 with a threshold of 200, a pool of 250 leads to level 1, an empty pool, a threshold
// of 500 and a health cap of 300. The 50 points left over do not count towards level 2.
void Player::LevelUp() {
    if (Level < kMaxLevel) {
        Level += 1;
        // Whatever lies beyond the threshold is lost with the pool.
        CurExp = 0;
        // Cleared together with the pool, because this copy is otherwise refreshed only by the
        // next tick.
        currentExp = 0;
        GameManager::PlaySound(sfx::LevelUp, 1.0f);
        GameManager::SpawnEffect(GameManager::Effects[static_cast<size_t>(GameManager::EffectType::LevelUp)],
                                 transform().position(), engine::Vec3{});
        const LevelRow& row = kLevelTable[Level - 1];
        Exp = row.exp;
        UltraHealth = row.ultraHealth;
    } else if (Level == kMaxLevel) {
        // The row for the last level already holds these two values; the pool is not emptied here.
        Exp = kLastThreshold;
        UltraHealth = kLastThreshold;
    }
    // From level 5 this replaces whatever shot was selected before.
    if (Level >= 5) WeaponSwitcher::currentProjectileType = GameManager::ProjectileType::SnowPea;
}

// With negative set, health may be stored as low as minus the maximum instead of stopping at 0;
// Die follows in both cases.
void Player::ChangeHealth(float num, bool negative) {
    if (!Exists()) return;

    const float cap = static_cast<float>(UltraHealth);
    // A heal at the cap skips the number and the tint, since nothing is gained.
    if (num > 0.f && currentHealth >= cap) {
        currentHealth = cap;
    } else {
        currentHealth = engine::math::Clamp(currentHealth + num, negative ? -Health : 0.f, Health);

        // Changes below one percent of the new health are not worth a number.
        if (sceneObject().CompareTag("Player") &&
            (num >= currentHealth / 100.f || num <= -currentHealth / 100.f)) {
            if (DamageTextManager* texts = DamageTextManager::Instance.get()) {
                engine::Vec3 p = transform().position();
                texts->ShowDamageText({p.x + 0.65f, p.y + 0.75f, 0.f}, TruncToInt(num), "Enemy", 0);
            }
        }

        if (num <= -1.f) {
            if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
            if (engine::SpriteRenderer* sr = spriteRenderer.get()) {
                sr->color = {1.f, 0.f, 0.f, 1.f};
                // The tween can finish after the character is gone, so the callback holds a handle
                // and checks it instead of capturing this. The sprite stays red for the one second
                // of delay, then fades to white over another.
                engine::Handle<Player> self(this);
                engine::TweenColor(*sr, engine::Color::White(), 1.f).SetDelay(1.f).OnComplete([self] {
                    Player* p = self.get();
                    if (engine::SpriteRenderer* r = p ? p->spriteRenderer.get() : nullptr)
                        engine::TweenColor(*r, engine::Color::White(), p->transitionDuration);
                });
            }
        }
    }

    if (currentHealth <= 0.f) Die();
}

// Only the maximum changes here, and OnTick brings currentHealth down to it later. A rise may pass
// the cap for a moment: 290 + 50 under a cap of 300 gives 340, which the tick trims to 300.
void Player::ChangeMaxHealth(float num) {
    if (!Exists()) return;
    if (std::isnan(num)) return;  // no amount at all: nothing to add

    const float cap = static_cast<float>(UltraHealth);
    if (num > 0.f && Health >= cap) {
        Health = cap;
    } else {
        // Truncated in floating point: the upper bound 2147483648 is a whole float but not an int.
        Health = std::trunc(engine::math::Clamp(Health + num, -2147483648.f, 2147483648.f));
    }

    if (Health <= 0.f) Die();
}

// A negative maximum counts as 0. Neither the cap nor death is handled here; OnTick does both.
void Player::SettingHealth(float ch, int32_t maxh) {
    if (!Exists()) return;
    Health = static_cast<float>(std::max(maxh, 0));
    currentHealth = engine::math::Clamp(ch, 0.f, Health);
}

// The panel gets true here and false from House::Die, which tells the two defeats apart. Video
// mode leaves the panel out but still removes the object.
void Player::Die() {
    engine::Destroy(&sceneObject());
    if (!GameManager::VideoMode) ReStart::ShowReStartUI(true);
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Player::ResetClassState);
}  // namespace

/*
 * Runs one enemy from activation to removal. OnActivate settles stats, armour and look; OnTick
 * moves the enemy, refreshes its health display and catches a maximum health of zero; OnContact
 * trades damage with whatever it touches. Damage goes through ChangeHealth to Die, which pays into
 * the class-wide experience and sun totals. Slowdown, knock-back and disintegration run as timed
 * routines that write the same Speed, colour and flags, mostly rebuilding Speed from
 * originalSpeed, so their order and overlap matter.
 */
#include "Script/Enemy/Brain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Enemy/Armor.h"
#include "Script/Player/House.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Prop/PuffShroom.h"
#include "Script/Prop/Tallnut.h"
#include "Script/RunTally.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

using engine::Color;
using engine::Random;
using engine::Vec3;
using engine::math::Clamp;

int32_t Brain::maxCount = 1024;
// One value for all enemies: it holds the health of whichever enemy ticked last.
float Brain::NowHealth = 0.f;
// Also shared: a slowdown on one enemy adds to it, and the end of a slowdown on any enemy zeroes
// it.
float Brain::DecelerationTime = 0.f;

namespace {

// Bounds speeds in both directions, and also the target coordinates in ChangePosition and the
// shared DecelerationTime.
constexpr float kSpeedLimit = 1000000.f;
constexpr Color kGold{1.f, 0.92156863f, 0.015686275f, 1.f};
constexpr Color kHypnotizedSuper{0.95f, 0.f, 0.95f, 1.f};
constexpr Color kHypnotized{0.75f, 0.f, 0.75f, 1.f};
constexpr Color kSlowed{0.f, 1.f, 1.f, 1.f};
// What a slowed enemy fades back to after a hit flash; kSlowed is the tint it gets when the
// slowdown starts.
constexpr Color kSlowedFlash{0.f, 0.5f, 1.f, 1.f};
constexpr Color kHit{1.f, 0.f, 0.f, 1.f};
constexpr Vec3 kTextOffset{0.65f, 0.75f, 0.f};

float ClampSpeed(float v) {
    return Clamp(v, -kSpeedLimit, kSpeedLimit);
}

// Texts show whole numbers; huge values saturate instead of overflowing the conversion.
int TruncToInt(float v) {
    // Tested first because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it.
    if (std::isnan(v)) return 0;
    // As a float this limit rounds up to 2147483648, so the test catches exactly the values that
    // do not fit; the next float down, 2147483520, still converts.
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

void ShowText(Vec3 at, int value) {
    if (DamageTextManager* texts = DamageTextManager::Instance.get())
        texts->ShowDamageText({at.x + kTextOffset.x, at.y + kTextOffset.y, 0.f}, value, "Enemy", 0);
}

// One row of the wave enemy's stats by game clock.
struct StatsRow {
    // Inclusive end of the row: a clock of exactly 100 still uses the first row.
    double upTo;
    float health, speedMin, speedMax;
    float superHealth, superSpeedMin, superSpeedMax;
};

// Rows must stay in ascending order of upTo, because the lookup stops at the first one that fits.
// The infinite last row guarantees a match.
constexpr StatsRow kStats[] = {
    {100, 100, 1.25f, 2.55f, 150, 1.55f, 3.25f},
    {300, 166, 1.55f, 3.25f, 266, 2.55f, 3.75f},
    {600, 288, 2.05f, 3.75f, 388, 3.55f, 4.55f},
    {1200, 433, 2.65f, 4.55f, 888, 4.f, 5.55f},
    {3600, 888, 3.65f, 5.55f, 1333, 4.55f, 6.55f},
    {7200, 1600, 4.55f, 6.55f, 2000, 5.85f, 8.55f},
    {std::numeric_limits<double>::infinity(), 2600, 5.55f, 7.55f, 4000, 7.05f, 9.85f},
};

// Callers pass non-negative bounds, so the cast to unsigned keeps the value.
uint32_t Draw(int lo, int hi) {
    return static_cast<uint32_t>(Random::RangeInt(lo, hi));
}

}  // namespace

void Brain::Describe(engine::TypeBuilder<Brain>& t) {
    t.Field("direction", &Brain::direction);
    t.Field("Size", &Brain::Size);
    t.Field("Speed", &Brain::Speed);
    t.Field("originalSpeed", &Brain::originalSpeed);
    t.Field("boundaryX", &Brain::boundaryX);
    t.Field("boundaryY", &Brain::boundaryY);
    t.Field("Health", &Brain::Health);
    t.Field("currentHealth", &Brain::currentHealth);
    t.Field("ArmorHealth", &Brain::ArmorHealth);
    t.Field("ArmorcurrentHealth", &Brain::ArmorcurrentHealth);
    t.Field("spriteRenderer", &Brain::spriteRenderer);
    t.Field("HpBar", &Brain::HpBar);
    t.Field("ShowHpText", &Brain::ShowHpText);
    t.Field("Canvas", &Brain::Canvas);
    t.Field("CanvasSp", &Brain::CanvasSp);
    t.Field("Damage", &Brain::Damage);
    t.Field("isBack", &Brain::isBack);
    t.Field("isCustom", &Brain::isCustom);
    t.Field("isSuper", &Brain::isSuper);
    t.Field("isShowHp", &Brain::isShowHp);
    t.Field("isZombie", &Brain::isZombie);
    t.Field("isSteve", &Brain::isSteve);
    t.Field("isHypnotized", &Brain::isHypnotized);
    t.Field("isDisintegration", &Brain::isDisintegration);
    t.Field("armortype", &Brain::armortype);
}

// Must repeat the initial values given at the top of the file, or a reset would differ from a
// fresh start.
void Brain::ResetClassState() {
    maxCount = 1024;
    NowHealth = 0.f;
    DecelerationTime = 0.f;
}

bool Brain::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

float Brain::HealthPercent() const {
    // Only an enemy about to die has no maximum; its bar reads empty rather than not a number.
    return Health != 0.f ? currentHealth / Health * 100.f : 0.f;
}

// Both tests are needed: armortype keeps its value after the armour object is destroyed, and the
// halved Zamboni speed should end with the object.
bool Brain::WearsZamboni() const {
    return armorObject && armortype == GameManager::ArmorType::Zamboni;
}

engine::SpriteRenderer* Brain::Body() {
    // Spawners may change the look between instantiation and activation.
    if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
    return spriteRenderer.get();
}

// ---- activation ---------------------------------------------------------------------------------

void Brain::OnActivate() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    Collider2D = GetComponent<engine::BoxCollider2D>();

    // Custom enemies keep the numbers their spawner set and are not held to the cap.
    if (!isCustom) {
        OnNoSuperStart();
        size_t count = sceneObject().world().CountOfType<Brain>();
        // The newcomer gives way, not an older enemy; a count equal to maxCount is still allowed.
        // Both sides are widened to signed 64 bits so that a negative cap is not read as a huge
        // unsigned one. The rest of the activation still runs, and Die pays nothing for an object
        // being destroyed.
        if (static_cast<int64_t>(maxCount) < static_cast<int64_t>(count)) engine::Destroy(&sceneObject());
    }

    // The slowdown and knock-back routines rebuild Speed from this value.
    originalSpeed = Speed;

    if (isHypnotized) {
        // With isBack false the enemy walks against its direction, towards the other enemies.
        isBack = false;
        sceneObject().SetTag("Friend");
    }

    if (!isSteve && armortype != GameManager::ArmorType::None) FitArmor();

    if (engine::SpriteRenderer* body = Body()) {
        // The combined case comes first; otherwise the plain isSuper branch would take it and hide
        // the hypnosis.
        if (isSuper && isHypnotized)
            body->color = kHypnotizedSuper;
        else if (isSuper)
            body->color = kGold;
        else if (isHypnotized)
            body->color = kHypnotized;
    }

    // With both isZombie and isSteve set, neither this block nor the next one runs.
    if (isZombie && !isSteve) {
        if (engine::SpriteRenderer* body = Body()) body->sprite = GameManager::Sprites[1];
        if (Canvas && CanvasSp) Canvas->transform().SetPosition(CanvasSp->transform().position());
        if (Collider2D) {
            Collider2D->SetSize({0.45f, 0.5f});
            Collider2D->SetOffset({0.f, -0.025f});
        }
        if (!isCustom) {
            // Maximum and current health grow together, so the bar stays full: 100 becomes 110,
            // while a speed of 2.4 drops to 2.
            Health *= 1.1f;
            currentHealth *= 1.1f;
            Speed /= 1.2f;
        }
    }

    if (isSteve && !isZombie) {
        if (engine::SpriteRenderer* body = Body()) body->sprite = GameManager::Sprites[2];
        if (Canvas && CanvasSp) Canvas->transform().SetPosition(CanvasSp->transform().position());
        // Replaces the scale of 3 times Size that SetSize applied. A Size of 1 gives 0.3 and 3
        // gives 0.9; a custom Size of 0.1 would give 0.03 and is raised to 0.1.
        float s = Clamp(Size * 0.3f, 0.1f, 10.f);
        transform().SetLocalScale({s, s, 0.f});
        if (Canvas) {
            Canvas->transform().SetLocalPosition({0.f, -3.5f, 0.f});
            Canvas->transform().SetLocalScale({0.2f, 0.2f, 0.f});
        }
        if (Collider2D) {
            Collider2D->SetSize({5.f, 3.f});
            Collider2D->SetOffset({0.f, 0.f});
        }
        if (!isCustom) {
            Health *= 1.5f;
            currentHealth *= 1.5f;
            Speed *= 1.5f;
        }
    }
}

// Rolls stats for super and ordinary enemies alike. SetSize follows the health roll because it
// derives the size from currentHealth, and PropSetting comes last so that the night bonus does not
// enlarge the enemy.
void Brain::OnNoSuperStart() {
    double t = Spawn::TotalTimer;
    const StatsRow* row = &kStats[0];
    for (const StatsRow& r : kStats) {
        row = &r;
        // At a clock of 450 the rows ending at 100 and 300 are passed and the one ending at 600 is
        // kept, giving 288 health, or 388 for a super enemy.
        if (t <= r.upTo) break;
    }
    if (isSuper) {
        Health = currentHealth = row->superHealth;
        Speed = Random::RangeFloat(row->superSpeedMin, row->superSpeedMax);
    } else {
        Health = currentHealth = row->health;
        Speed = Random::RangeFloat(row->speedMin, row->speedMax);
    }
    SetSize(1.f);
    PropSetting();
}

// The argument counts for custom enemies alone; for others the size follows from currentHealth.
void Brain::SetSize(float size) {
    if (isCustom) {
        Size = Clamp(size, 0.1f, 10.f);
    } else {
        float d = isSuper ? 700.f : 900.f;
        // Size runs from 1 at 100 health to 3 at 1000, or at 800 for a super enemy. An ordinary
        // enemy with 433 health gets 1 + 2 * 0.37 = 1.74, and a super one with 888 is held at 3.
        Size = 1.f + 2.f * Clamp((currentHealth - 100.f) / d, 0.f, 1.f);
    }
    transform().SetLocalScale({3.f * Size, 3.f * Size, 1.f});
}

// Each call at night multiplies again, so it belongs once in the stat roll. It also fills
// currentHealth to the new maximum: 100 becomes 115 and a speed of 2 becomes 1.7.
void Brain::PropSetting() {
    if (!DayNightCycle::isNight) return;
    Health = currentHealth = Health * 1.15f;
    Speed *= 0.85f;
}

// The first two arguments divide the enemy's health, so a value below 1 makes the armour tougher
// than its wearer. With 288 health a cone gets 96, a bucket 192, glasses 28.8 and a Zamboni 432.
// The next three place it on a zombie, and the last two on any other body.
void Brain::FitArmor() {
    using A = GameManager::ArmorType;
    switch (armortype) {
        case A::Cone:
            OnSettingArmor(3.f, 3.f, {0.02f, 0.26f, 0.f}, {0.9f, 0.9f, 0.f}, {0.f, 0.f, 0.f},
                           {0.02f, 0.16f, 0.f}, {0.5f, 0.5f, 0.f});
            break;
        case A::Bucket:
            OnSettingArmor(1.5f, 1.5f, {-0.04f, 0.1f, 0.f}, {0.9f, 0.9f, 0.f}, {0.f, 0.f, 0.f},
                           {0.f, 0.1f, 0.f}, {0.5f, 0.5f, 0.f});
            break;
        case A::Glasses:
            OnSettingArmor(10.f, 10.f, {-0.01f, 0.03f, 0.f}, {0.9f, 0.9f, 0.f}, {0.f, 0.f, 10.f},
                           {-0.01f, 0.02f, 0.f}, {0.5f, 0.5f, 0.f});
            break;
        case A::Screendoor:
            OnSettingArmor(1.5f, 1.5f, {-0.32f, -0.1f, 0.f}, {0.4f, 0.4f, 0.f}, {0.f, 0.f, 0.f},
                           {-0.2f, -0.05f, 0.f}, {0.3f, 0.3f, 0.f});
            break;
        case A::Zamboni:
            OnSettingArmor(0.6666667f, 0.6666667f, {-0.38f, -0.05f, 0.f}, {0.3f, 0.3f, 0.f},
                           {0.f, 0.f, -265.f}, {-0.24f, 0.f, 0.f}, {0.2f, 0.2f, 0.f});
            break;
        default:
            break;  // no such armour
    }
}

void Brain::OnSettingArmor(float healthdiv, float curheadiv, Vec3 zlp, Vec3 zls, Vec3 zlea, Vec3 lp,
                           Vec3 ls) {
    // The slots follow the order of the armour keys in GameManager, starting at 0 for type value
    // 1. A value below 1 turns into a huge unsigned number and fails the range test.
    const size_t slot = static_cast<size_t>(static_cast<int32_t>(armortype) - 1);
    if (slot >= GameManager::Armors.size()) return;
    engine::SceneObject* armorGo = engine::Instantiate(GameManager::Armors[slot]);
    if (!armorGo) return;  // empty catalogue slot
    // Parented before it is placed, so the local position and scale set below are relative to the
    // enemy.
    armorGo->transform().SetParent(&transform(), true);

    auto* armorSprite = armorGo->GetComponent<engine::SpriteRenderer>();
    if (engine::SpriteRenderer* body = Body(); armorSprite && body)
        armorSprite->sortingOrder = body->sortingOrder + 1;

    armorObject = armorGo;
    armorScript = armorGo->GetComponent<Armor>();
    if (Armor* a = armorScript.get()) {
        // Custom armour starts full at ArmorHealth and ignores the divisors.
        if (isCustom) {
            a->Health = ArmorHealth;
            a->currentHealth = ArmorHealth;
        } else {
            a->Health = Health / healthdiv;
            a->currentHealth = Health / curheadiv;
        }
        a->armortype = armortype;
    }

    engine::Transform& at = armorGo->transform();
    // Zombies have their own fit. Other enemies leave the rotation as it came from the template,
    // since zlea is not applied to them.
    if (isZombie) {
        at.SetLocalPosition({zlp.x, zlp.y, 0.f});
        at.SetLocalScale({zls.x, zls.y, 0.f});
        at.SetLocalEulerAngles(zlea);
    } else {
        at.SetLocalPosition({lp.x, lp.y, 0.f});
        at.SetLocalScale({ls.x, ls.y, 0.f});
    }
}

// ---- frame tick ---------------------------------------------------------------------------------

void Brain::OnTick() {
    Vec3 pos = transform().position();
    // Just the left and bottom edges end an enemy, so one may start beyond the right or top edge.
    // Leaving the field bypasses Die and pays nothing.
    if (pos.x < -boundaryX || pos.y < -boundaryY) engine::Destroy(&sceneObject());

    NowHealth = currentHealth;

    if (engine::Slider* bar = HpBar.get()) {
        engine::SpriteRenderer* body = Body();
        // Black marks a disintegrating body: its bar shows empty although currentHealth has not
        // changed.
        bool dust = body && body->color == Color::Black();
        bar->SetValue(dust ? 0.f : HealthPercent());
    }

    if (GameManager::isMove_Enemy) {
        float step = Speed * engine::Time::deltaTime();
        engine::SpriteRenderer* body = Body();
        // Despite its name, isBack set to true means walking along direction; false means walking
        // against it.
        if (isBack) {
            transform().SetPosition(pos + direction * step);
            if (body) body->flipX = false;
        } else {
            transform().SetPosition(pos - direction * step);
            if (body) body->flipX = true;
        }
    }

    if (engine::Text* label = ShowHpText.get()) {
        if (isShowHp) {
            // Rounded to one decimal here, with halves going to the even digit, so the formatting
            // has nothing left to round: 12.25 shows as 12.2%.
            double percent = engine::fmtx::RoundHalfEven(static_cast<double>(HealthPercent()), 1);
            label->text = engine::fmtx::Composite("{0:F1}%", percent);
        } else {
            label->text.clear();
        }
    }

    // Catches a maximum that reached zero by some other path than ChangeMaxHealth. The chain makes
    // one correction per tick, and the armour is looked at when body health is below its maximum.
    if (Health <= 0.f) {
        Die(DeathCause::FrameTick, false);
    } else if (currentHealth >= Health) {
        currentHealth = Health;
    } else if (ArmorcurrentHealth >= ArmorHealth) {
        ArmorcurrentHealth = ArmorHealth;
    }
}

// ---- damage and death ---------------------------------------------------------------------------

void Brain::ChangeHealth(float num, bool mute, bool special) {
    if (!Exists()) return;

    // Counted before the health changes and clipped to what is left, so overkill is not credited:
    // -500 against 100 health adds -100. Damage therefore drives the total downwards.
    GameManager::BulletDamage += Clamp(num, -currentHealth, currentHealth);

    if (armorObject && armortype == GameManager::ArmorType::Screendoor && !mute)
        GameManager::PlaySound(sfx::SoftHit, 0.5f);

    if (currentHealth > 0.f) {
        // Healing stops at Health and damage at zero.
        currentHealth = Clamp(currentHealth + num, 0.f, Health);
        if (!mute) GameManager::PlaySound(sfx::SoftHit, 0.5f);
        if (ArmorcurrentHealth <= 0.f && armorObject) engine::Destroy(armorObject.get());
    }

    // Changes smaller than 1 would be cut to 0, so they show no text; -12.7 shows as -12.
    if (num >= 1.f || num <= -1.f) ShowText(transform().position(), TruncToInt(num));

    // A disintegrating enemy must stay black, because OnTick reads that colour to empty the bar.
    if (isZombie && num <= -1.f && !isDisintegration) HitFlash();

    // Further hits on an enemy at zero health arrive here as well; Die ignores them once the
    // object is being destroyed.
    if (currentHealth <= 0.f) Die(DeathCause::Damage, special);
}

// The checks run from strongest to weakest: a slowdown hides every other tint, and the combined
// super and hypnotised case must precede the single ones.
Color Brain::StateColor() const {
    if (isSlowingDown) return kSlowedFlash;
    if (isSuper && isHypnotized) return kHypnotizedSuper;
    if (isSuper) return kGold;
    if (isHypnotized) return kHypnotized;
    return Color::White();
}

void Brain::HitFlash() {
    engine::SpriteRenderer* body = Body();
    if (!body) return;
    body->color = kHit;
    // The tween can outlast the enemy, so the callback holds a handle and checks it instead of
    // capturing this.
    engine::Handle<Brain> self(this);
    engine::TweenColor(*body, StateColor(), 0.5f).SetDelay(0.01f).OnComplete([self] {
        Brain* b = self.get();
        engine::SpriteRenderer* sr = b ? b->spriteRenderer.get() : nullptr;
        if (!sr) return;
        // Asked again because a slowdown or hypnosis may have started or ended during the fade,
        // leaving the first target colour stale.
        Color c = b->StateColor();
        engine::TweenColor(*sr, c, 0.5f);
        sr->color = c;
    });
}

// Moves a maximum by num and drops the fraction: 166.5 with -100 becomes 66. currentHealth is not
// touched here; if it now exceeds Health, the next OnTick trims it.
void Brain::ChangeMaxHealth(int num) {
    if (!Exists()) return;
    // Truncated in floating point: the upper bound 2147483648 is a valid health but not an int.
    auto changed = [num](float v) {
        return std::trunc(Clamp(v + static_cast<float>(num), -2147483648.f, 2147483648.f));
    };
    // Armour takes the change as long as it has a maximum; the body is affected when there is
    // none.
    if (ArmorHealth > 0.f)
        ArmorHealth = changed(ArmorHealth);
    else if (Health > 0.f)
        Health = changed(Health);

    if (num != 0) ShowText(transform().position(), num);

    if (Health <= 0.f) Die(DeathCause::Damage, false);
}

// Pays the reward for a kill. Being slowed lowers the draws, while a super enemy killed by damage
// pays more than an ordinary one.
void Brain::Die(DeathCause cause, bool special) {
    // An enemy already on its way out (dead, capped, gone off the field or into a target) cannot
    // die a second time: it would pay its reward again.
    if (sceneObject().destroying()) return;

    GameManager::PlaySound(sfx::EnemyDeath, 0.75f);
    // Marks the object at once, so a second Die in the same frame returns at the check above. The
    // enemy is still readable for the rest of this call, which uses its flags.
    engine::Destroy(&sceneObject());
    RunTally::CountKill(*this);

    const bool slowed = isSlowingDown;
    uint32_t exp = 0;
    uint32_t sun = 0;
    // This path uses one pair of ranges, whether or not the enemy is super.
    if (cause == DeathCause::FrameTick) {
        exp = slowed ? Draw(2, 12) : Draw(25, 50);
        sun = slowed ? Draw(1, 8) : Draw(15, 50);
    } else if (!isSuper) {
        exp = slowed ? Draw(2, 8) : Draw(12, 36);
        sun = slowed ? Draw(1, 8) : Draw(15, 50);
    } else if (!special) {
        exp = slowed ? Draw(4, 12) : Draw(24, 50);
        sun = slowed ? Draw(2, 16) : Draw(35, 80);
    } else {
        if (slowed) {
            exp = Draw(40, 120);
        } else {
            // The experience grows with the player's current requirement: CurMaxExp of 50000 gives
            // a range of 10 to 100. Below 500 both ends are 0 and nothing is paid; from 500000000
            // both caps apply.
            uint32_t lo = std::min<uint32_t>(Player::CurMaxExp / 5000u, 100000u);
            uint32_t hi = std::min<uint32_t>(Player::CurMaxExp / 500u, 1000000u);
            exp = static_cast<uint32_t>(Random::RangeFloat(static_cast<float>(lo), static_cast<float>(hi)));
        }
        sun = slowed ? Draw(2, 16) : Draw(75, 160);
    }
    Player::CurExp += exp;
    GameManager::Sun += sun;
}

// ---- contact ------------------------------------------------------------------------------------

void Brain::OnContact(engine::Collider2D& other) {
    engine::SceneObject& o = other.sceneObject();
    const float hit = -static_cast<float>(Damage);

    // The enemy spends itself on the target and is destroyed directly, not through Die, so biting
    // pays no reward. A target with the right tag but without the expected component takes no
    // damage, yet the enemy still goes.
    if (!isHypnotized) {
        if (o.CompareTag("Player") || o.CompareTag("PlayerClone")) {
            GameManager::PlaySound(sfx::BitePlayer, 0.5f);
            engine::Destroy(&sceneObject());
            if (Player* p = o.GetComponent<Player>()) p->ChangeHealth(hit, false);
        } else if (o.CompareTag("House")) {
            GameManager::PlaySound(sfx::Thud, 0.5f);
            engine::Destroy(&sceneObject());
            if (House* h = o.GetComponent<House>()) h->ChangeHealth(hit);
        } else if (o.CompareTag("Plant")) {
            GameManager::PlaySound(sfx::Thud, 0.5f);
            engine::Destroy(&sceneObject());
            if (Tallnut* tn = o.GetComponent<Tallnut>())
                tn->ChangeHealth(hit);
            else if (PuffShroom* ps = o.GetComponent<PuffShroom>())
                ps->ChangeHealth(hit);
        }
        return;
    }

    // The hypnotised side handles the whole exchange, since an ordinary enemy ignores the Friend
    // tag above.
    if (!o.CompareTag("Enemy")) return;
    Brain* enemy = o.GetComponent<Brain>();
    if (!enemy) return;
    GameManager::PlaySound(sfx::Thud, 0.5f);
    // In floats: ten times a large designer damage would overflow an int.
    enemy->ChangeHealth(static_cast<float>(Damage) * -10.f, true, false);
    // With the default Damage of 10 on both sides, the other enemy loses 100 and this one loses
    // 10. At zero health it is removed without a reward.
    if (currentHealth <= 0.f)
        engine::Destroy(&sceneObject());
    else
        ChangeHealth(-static_cast<float>(enemy->Damage), false, false);
}

// ---- status effects -----------------------------------------------------------------------------

void Brain::ChangeSpeed(float num, bool mode) {
    // mode decides whether the speed may turn negative: 2 with -3 gives -1 if it is true and 0 if
    // it is false.
    Speed = Clamp(Speed + num, mode ? -kSpeedLimit : 0.f, kSpeedLimit);
}

void Brain::SetSpeed(float num) {
    Speed = ClampSpeed(num);
}

// The target is worked out from where the enemy stands now, and its depth is set to 0.
void Brain::ChangePosition(float xnum, float ynum, float time) {
    Vec3 p = transform().position();
    engine::TweenMove(transform(), {ClampSpeed(p.x + xnum), ClampSpeed(p.y + ynum), 0.f}, time);
}

// Slows the enemy for time seconds unless it is slowed already. The running sum in
// DecelerationTime decides whether anything happens, but the routine waits for this call's time
// alone.
void Brain::ChangeSlowdown(float time) {
    if (isSlowingDown) return;

    float sum = DecelerationTime + time;
    if (sum < -kSpeedLimit) {
        DecelerationTime = -kSpeedLimit;
        return;
    }
    if (sum > kSpeedLimit) {
        DecelerationTime = kSpeedLimit;
    } else {
        DecelerationTime = sum;
        // A negative time can use up the sum; nothing is slowed then.
        if (sum <= 0.f) return;
    }

    // A disintegrating enemy keeps its black colour and zero speed, though the shared time has
    // already been changed.
    if (isDisintegration) return;

    if (engine::SpriteRenderer* body = Body()) body->color = kSlowed;
    // Leaves a third of the current speed: 3 becomes 1.
    Speed = ClampSpeed(Speed - Speed / 1.5f);
    StartRoutine(SlowdownRoutine(time));
}

engine::Routine Brain::SlowdownRoutine(float delay) {
    isSlowingDown = true;
    co_await engine::WaitSeconds(delay);
    if (engine::SpriteRenderer* body = Body()) body->color = isSuper ? kGold : Color::White();
    DecelerationTime = 0.f;
    // Rebuilt from originalSpeed instead of undoing the division, so speed changes made during the
    // slowdown are dropped. A Zamboni wearer returns to half speed.
    Speed = WearsZamboni() ? originalSpeed * 0.5f : originalSpeed;
    isSlowingDown = false;
}

// Passing false clears the flag and leaves speed and colour as they are.
void Brain::ChangeDisintegration(bool state) {
    isDisintegration = state;
    if (!state) return;
    Speed = 0.f;
    if (engine::SpriteRenderer* body = Body()) body->color = Color::Black();
    StartRoutine(DisintegrationRoutine(1.f));
}

// Pays its own small reward without going through Die, so RunTally does not count a kill. Damage
// during the wait can still kill the enemy through Die for the normal reward.
engine::Routine Brain::DisintegrationRoutine(float delay) {
    isDisintegration = true;
    co_await engine::WaitSeconds(delay);
    // Another routine or a death this frame already took the enemy: it turns to dust only once.
    if (sceneObject().destroying()) co_return;
    engine::Destroy(&sceneObject());
    GameManager::PlaySound(sfx::EnemyDeath, 0.75f);
    isDisintegration = false;
    Player::CurExp += isSuper ? Draw(2, 8) : Draw(2, 4);
    GameManager::Sun += isSuper ? Draw(1, 4) : Draw(1, 2);
}

// Passing false knocks the enemy back, and the routine turns it round again after ten seconds. A
// hypnotised enemy walks that way permanently, so it gets no timer.
void Brain::ChangeBack(bool back) {
    isBack = back;
    if (back || isHypnotized) return;
    StartRoutine(KnockBackRoutine(10.f));
}

engine::Routine Brain::KnockBackRoutine(float delay) {
    // A Zamboni wearer may be at half speed; resetting first makes the push 1.2 times
    // originalSpeed.
    if (WearsZamboni()) Speed = originalSpeed;
    Speed *= 1.2f;
    GameManager::PlaySound(sfx::Boing, 1.f);

    co_await engine::WaitSeconds(delay);

    if (Random::value() <= 0.f) {
        engine::Destroy(&sceneObject());
        co_return;
    }
    isBack = true;
    // Picks the speed that fits the state after the wait. With an originalSpeed of 3, a Zamboni
    // wearer gets 1.5, an enemy under a running slowdown 1, and any other 3.
    if (WearsZamboni())
        Speed = originalSpeed * 0.5f;
    else if (DecelerationTime > 0.f && !isDisintegration)
        Speed = ClampSpeed(originalSpeed - originalSpeed / 1.5f);
    else
        Speed = originalSpeed;
}

void Brain::ChangeHypnotized(bool Hypnotized) {
    // Set directly instead of through ChangeBack, so no ten-second timer turns the enemy round.
    isBack = !Hypnotized;
    isHypnotized = Hypnotized;
    // The tag is what OnContact checks, so other hypnotised enemies leave this one alone.
    if (Hypnotized) sceneObject().SetTag("Friend");

    engine::SpriteRenderer* body = Body();
    if (!body) return;
    if (isSuper)
        body->color = Hypnotized ? kHypnotizedSuper : kGold;
    else if (Hypnotized)
        body->color = kHypnotized;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&Brain::ResetClassState);
}  // namespace

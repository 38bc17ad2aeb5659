#include "Script/Player/Player.h"

#include <cmath>
#include <limits>

#include "Script/UI/DamageTextManager.h"
#include "engine/scene/World.h"
#include "engine/tween/DOTween.h"

float Player::CurHp = 0.f;
float Player::MaxHp = 0.f;
uint32_t Player::CurExp = 0;
uint32_t Player::CurLevel = 0;
uint32_t Player::CurMaxExp = 0;
uint32_t Player::CurUltraHealth = 0;

namespace {

int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void Player::Describe(engine::TypeBuilder<Player>& t) {
    t.Field("Health", &Player::Health);
    t.Field("currentHealth", &Player::currentHealth);
    t.Field("UltraHealth", &Player::UltraHealth);
}

void Player::ResetClassState() {
    CurHp = 0.f;
    MaxHp = 0.f;
    CurExp = 0;
    CurLevel = 0;
    CurMaxExp = 0;
    CurUltraHealth = 0;
}

bool Player::Exists() const {
    return gameObject().world().IsAlive(objectId());
}

void Player::ChangeHealth(float num, bool negative) {
    if (!Exists()) return;

    const float cap = static_cast<float>(UltraHealth);
    if (num > 0.f && currentHealth >= cap) {
        currentHealth = cap;
    } else {
        currentHealth = engine::mathf::Clamp(currentHealth + num, negative ? -Health : 0.f, Health);

        // Changes below one percent of the new health are not worth a number.
        if (gameObject().CompareTag("Player") &&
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
                engine::Handle<Player> self(this);
                engine::DOColor(*sr, engine::Color::White(), 1.f).SetDelay(1.f).OnComplete([self] {
                    Player* p = self.get();
                    if (engine::SpriteRenderer* r = p ? p->spriteRenderer.get() : nullptr)
                        engine::DOColor(*r, engine::Color::White(), p->transitionDuration);
                });
            }
        }
    }

    if (currentHealth <= 0.f) Die();
}

void Player::Die() {
    engine::Destroy(&gameObject());
    // Still to come with the game-over panel: unless GameManager::VideoMode, open it through
    // ReStart::ShowReStartUI(true), which also stops time.
}

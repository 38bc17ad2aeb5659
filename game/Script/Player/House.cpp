#include "Script/Player/House.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/GameManager.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "engine/core/ClassState.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

engine::Handle<House> House::instance;

namespace {

int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void House::Describe(engine::TypeBuilder<House>& t) {
    t.Field("HpBar", &House::HpBar);
    t.Field("HouseImage", &House::HouseImage);
    t.Field("Health", &House::Health);
    t.Field("currentHealth", &House::currentHealth);
}

bool House::Exists() const {
    return sceneObject().world().IsAlive(objectId());
}

void House::OnActivate() {
    instance = this;
    if (engine::Image* image = HouseImage.get()) {
        // The layout may not have placed the picture yet.
        if (auto* rect = image->GetComponent<engine::RectTransform>()) rect->SyncChain();
        OriginalPosition = image->transform().position();
    }
}

void House::OnTick() {
    // The battle is being reloaded (a quick restart this frame): a fallen house must not reopen
    // the game-over panel, or the fresh battle would start frozen.
    if (sceneObject().world().sceneLoadPending()) return;
    if (engine::Slider* bar = HpBar.get())
        bar->SetValue(currentHealth == 0.f ? 0.f : currentHealth / static_cast<float>(Health) * 100.f);

    if (Health <= 0) {
        Health = 0;
        Die();
    } else if (currentHealth >= static_cast<float>(Health)) {
        currentHealth = static_cast<float>(Health);
    } else if (currentHealth <= 0.f) {
        currentHealth = 0.f;
        Die();
    }
}

void House::SettingHealth(float ch, int32_t maxh) {
    if (!Exists()) return;
    if (engine::Image* image = HouseImage.get()) image->transform().SetPosition(OriginalPosition);
    Health = std::max(maxh, 0);
    currentHealth = engine::math::Clamp(ch, 0.f, static_cast<float>(Health));
}

void House::Die() {
    if (!GameManager::VideoMode) ReStart::ShowReStartUI(false);
}

float House::ShakeStrength(double totalTimer, float health) {
    double s = totalTimer / static_cast<double>(health) / 10.0;
    // A house with no health left at the very start gives 0 / 0: it is as weak as it gets.
    if (std::isnan(s)) return 3.f;
    return static_cast<float>(std::clamp(s, 1.0, 3.0));
}

void House::ChangeHealth(float num) {
    if (!Exists()) return;

    currentHealth = engine::math::Clamp(currentHealth + num, 0.f, static_cast<float>(Health));

    if (num >= 1.f || num <= -1.f) {
        if (DamageTextManager* texts = DamageTextManager::Instance.get()) {
            engine::Vec3 p = transform().position();
            texts->ShowDamageText({p.x + 0.65f, p.y + 0.75f, 0.f}, TruncToInt(num), "Enemy", 0);
        }
    }

    if (num < 0.f) {
        if (engine::Image* image = HouseImage.get())
            engine::TweenShake(image->transform(), 2.f, ShakeStrength(Spawn::TotalTimer, currentHealth), 10,
                               90.f, false, true);
    }
    // A hit to zero ends the game from the frame tick, which keeps calling Die while the
    // house has nothing left.
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&House::ResetClassState);
}  // namespace

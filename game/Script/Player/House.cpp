#include "Script/Player/House.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Spawn.h"
#include "Script/UI/DamageTextManager.h"
#include "engine/scene/World.h"
#include "engine/tween/DOTween.h"

namespace {

int TruncToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

void House::Describe(engine::TypeBuilder<House>& t) {
    t.Field("HouseImage", &House::HouseImage);
    t.Field("Health", &House::Health);
    t.Field("currentHealth", &House::currentHealth);
}

bool House::Exists() const {
    return gameObject().world().IsAlive(objectId());
}

float House::ShakeStrength(double totalTimer, float health) {
    double s = totalTimer / static_cast<double>(health) / 10.0;
    // A house with no health left at the very start gives 0 / 0: it is as weak as it gets.
    if (std::isnan(s)) return 3.f;
    return static_cast<float>(std::clamp(s, 1.0, 3.0));
}

void House::ChangeHealth(float num) {
    if (!Exists()) return;

    currentHealth = engine::mathf::Clamp(currentHealth + num, 0.f, static_cast<float>(Health));

    if (num >= 1.f || num <= -1.f) {
        if (DamageTextManager* texts = DamageTextManager::Instance.get()) {
            engine::Vec3 p = transform().position();
            texts->ShowDamageText({p.x + 0.65f, p.y + 0.75f, 0.f}, TruncToInt(num), "Enemy", 0);
        }
    }

    if (num < 0.f) {
        if (engine::Image* image = HouseImage.get())
            engine::DOShakePosition(image->transform(), 2.f, ShakeStrength(Spawn::TotalTimer, currentHealth),
                                    10, 90.f, false, true);
    }
    // The game-over panel is opened from the frame tick once health is gone (House::Die, which
    // comes with the restart panel); nothing here needs to call it.
}

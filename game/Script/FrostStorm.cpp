/*
 * Counts frame time and, while the class-wide FrostStormMode is on, drops volleys of eight peas at
 * randomly drawn spawn points, tagged as penetrating bullets. Here the mode is read and reset but
 * not switched on.
 */
#include "Script/FrostStorm.h"

#include "Script/GameManager.h"
#include "SoundIds.h"
#include "engine/core/ClassState.h"
#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

bool FrostStorm::FrostStormMode = false;

namespace {
constexpr int32_t kVolley = 8;
}  // namespace

void FrostStorm::Describe(engine::TypeBuilder<FrostStorm>& t) {
    t.Field("sp", &FrostStorm::sp);
    t.Field("SnowPea", &FrostStorm::SnowPea);
}

void FrostStorm::OnTick() {
    Timer += engine::Time::deltaTime();
    if (Timer >= EndTimer && FrostStormMode) {
        // Zeroed instead of reduced by EndTimer, so time gathered between storms yields one volley
        // and not a burst.
        Timer = 0.f;
        SpawnSnowPea(kVolley);
    }
}

void FrostStorm::SpawnSnowPea(int32_t num) {
    if (!FrostStormMode) return;
    GameManager::PlaySound(sfx::PeaShot, 0.5f);
    // An empty list would leave the draw below without a valid index; the sound has already
    // played.
    if (sp.empty()) return;
    for (int32_t i = 0; i < num; ++i) {
        // A spawn point that is gone places nothing; the draw is made all the same.
        const auto pick = static_cast<size_t>(engine::Random::RangeInt(0, static_cast<int>(sp.size())));
        engine::SceneObject* point = sp[pick].get();
        if (!point) continue;
        if (engine::SceneObject* pea =
                engine::Instantiate(SnowPea, point->transform().position(), engine::Vec3{}))
            pea->SetTag("Penetrating-Bullet");
    }
}

void FrostStorm::ResetClassState() {
    FrostStormMode = false;
}

namespace {
const bool kClassStateRegistered = engine::ClassState::Register(&FrostStorm::ResetClassState);
}  // namespace

#include "Script/Prop/Vase.h"

#include "Script/GameManager.h"
#include "engine/render/SpriteRenderer.h"

void Vase::Describe(engine::TypeBuilder<Vase>& t) {
    t.Field("random", &Vase::random);
}

void Vase::ChangeAppearance(bool Gold) {
    if (!Gold) return;
    random = 0;
    if (auto* sr = GetComponent<engine::SpriteRenderer>()) {
        sr->color = {1.f, 0.92156863f, 0.015686275f, 1.f};
        sr->sharedMaterial = GameManager::Materials[0];
    }
}

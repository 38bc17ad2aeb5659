#include "engine/collision/Collider2D.h"

#include "engine/collision/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

void Collider2D::Describe(TypeBuilder<Collider2D>& t) {
    t.Field("offset", &Collider2D::offset).Field("isTrigger", &Collider2D::isTrigger);
}

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnEnable() {
    gameObject().world().physics().Register(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnDestroy() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace engine

#include "engine/collision/Collider2D.h"

#include "engine/collision/CollisionSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

void Collider2D::Describe(TypeBuilder<Collider2D>& t) {
    t.Field("offset", &Collider2D::offset).Field("isTrigger", &Collider2D::isTrigger);
}

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnEnabled() {
    sceneObject().world().physics().Register(*this);
}

void Collider2D::OnDisabled() {
    if (physics_) physics_->Unregister(*this);
}

void Collider2D::OnDestroyed() {
    if (physics_) physics_->Unregister(*this);
}

}  // namespace engine

/*
 * Ties a collider's enabled state to its world's CollisionSystem: enabling registers it, while
 * disabling, destruction and the destructor all unregister it. physics_ doubles as the registered
 * flag, so whichever of these comes later finds it null and does nothing.
 */
#include "engine/collision/Collider2D.h"

#include "engine/collision/CollisionSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

void Collider2D::Describe(TypeBuilder<Collider2D>& t) {
    t.Field("offset", &Collider2D::offset_).Field("isTrigger", &Collider2D::isTrigger);
}

void Collider2D::SetOffset(Vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (physics_) physics_->ShapeChanged(*this);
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

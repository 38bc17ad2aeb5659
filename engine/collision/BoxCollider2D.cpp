#include "engine/collision/BoxCollider2D.h"

#include "engine/collision/ColliderGeometry.h"

namespace engine {

namespace {
// Known by name from the start, so a template can name the box before any exists.
[[maybe_unused]] const TypeInfo& kRegistered = BoxCollider2D::StaticType();
}  // namespace

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t) {
    t.Field("size", &BoxCollider2D::size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
}

Rect BoxCollider2D::bounds() const {
    WorldBox box = ComputeWorldBox(*this);
    return {box.aabb.minX, box.aabb.minY, box.aabb.maxX - box.aabb.minX, box.aabb.maxY - box.aabb.minY};
}

}  // namespace engine

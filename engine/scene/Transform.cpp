/*
 * Composes placement along the parent chain and maintains the tree of parents and children. At
 * each level a point is scaled, turned about z and then moved, while angles simply add up and
 * scales multiply. World values are converted to the parent's frame before they are stored, then
 * written to the placement copy and reported to the watcher. Joining or leaving a parent also
 * refreshes the cached active state and the owner's hasChildren_ flag.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
Vec3 RotateZ(Vec3 v, float degrees) {
    if (degrees == 0.f) return v;
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    // With scale 2, a turn of 90 degrees and position (5, 0), local (1, 0) becomes (2, 0), then
    // (0, 2), then (5, 2).
    Vec3 p = RotateZ(Vec3::Scale(local, localScale_), localEuler_.z) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order: the outermost parent first, then position, rotation
    // and scale.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = RotateZ(p - localPosition_, -localEuler_.z);
    // A zero scale flattens its axis, so the original coordinate is lost and 0 stands in for it.
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    return {safeDiv(p.x, localScale_.x), safeDiv(p.y, localScale_.y), safeDiv(p.z, localScale_.z)};
}

// Needs a parent; position() answers for roots inline.
Vec3 Transform::WorldPositionViaParent() const {
    return parent_->TransformPoint(localPosition_);
}

void Transform::SetWorldPositionViaParent(Vec3 world) {
    localPosition_ = parent_->InverseTransformPoint(world);
}

void Transform::SetCopy(PlacementCopy* copy) {
    copy_ = copy;
    if (!copy_) return;
    // WriteCopy leaves the layer alone, so it is filled here and afterwards kept current by
    // SetLayer.
    copy_->layer = owner_.layer();
    WriteCopy();
}

Vec3 Transform::eulerAngles() const {
    return parent_ ? parent_->eulerAngles() + localEuler_ : localEuler_;
}

void Transform::SetEulerAngles(Vec3 world) {
    localEuler_ = parent_ ? world - parent_->eulerAngles() : world;
    WriteCopy();
    NotifyWatcher();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::right() const {
    return RotateZ({1, 0, 0}, eulerAngles().z);
}
Vec3 Transform::up() const {
    return RotateZ({0, 1, 0}, eulerAngles().z);
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    // The hook runs while the link to the old parent and its list of children are still intact.
    NotifyFamily(parent_);
    CountReparent();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_->owner_.hasChildren_ = !siblings.empty();
    parent_ = nullptr;
    WriteCopy();
    // Must follow the clearing of parent_: as a root, the object's state depends on its own flag
    // alone.
    owner_.RefreshActiveInHierarchy();
}

void Transform::CountReparent() {
    if (!owner_.building_ && !owner_.destroying_) ++hierarchyChanges_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent.
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // Read before detaching, because the same local values mean another placement under another
    // parent.
    Vec3 pos = position(), euler = eulerAngles(), scale = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        newParent->owner_.hasChildren_ = true;
    }
    // The copy's plain flag depends on the parent, and with worldPositionStays false no later
    // write would update it.
    WriteCopy();
    owner_.RefreshActiveInHierarchy();
    NotifyFamily(newParent);
    // An object that already had a parent is counted twice, here and in DetachFromParent.
    CountReparent();
    if (!worldPositionStays) return;
    SetPosition(pos);
    SetEulerAngles(euler);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
    // World scale 6 under a parent scale of 2 gives local 3. A parent scale of 0 cannot be divided
    // out, so the world value is kept as it is.
    auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
    localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    WriteCopy();
    NotifyWatcher();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        cur = next;
    }
    // Only an empty path leaves cur at this, and it yields null rather than the transform itself.
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

size_t Transform::SiblingCount() const {
    return parent_ ? parent_->children_.size() : 1;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the size is the last valid slot: among three siblings, index 5
    // becomes 2.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    NotifyFamily(parent_);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace engine

/*
 * Computes an element's rectangle from its parent's, and keeps the transform and anchoredPosition
 * in step in both directions. SyncChain serves a single element and lays out its parents first,
 * while a walk over a tree starts at SyncAsRoot and goes down through SyncUnder, which reads the
 * rectangle the parent has just stored. A root screen canvas takes its placement from the screen
 * instead. Corner and screen point queries sync the chain before they use the transform.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_)
        .Field("sizeDelta", &RectTransform::sizeDelta_);
}

// Returns the canvas only when it is a screen canvas and a root; a nested or world-space canvas is
// laid out like any other element.
Canvas* RectTransform::DrivingCanvas() const {
    auto* c = GetComponent<Canvas>();
    return c && c->isScreenSpace() && c->isRootCanvas() ? c : nullptr;
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform().parent();
    return p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    return GetComponentInParent<Canvas>();
}

Vec2 RectTransform::ParentSize() const {
    RectTransform* parent = parentRectTransform();
    return parent ? parent->size() : Vec2{};
}

Vec2 RectTransform::size() const {
    if (Canvas* c = DrivingCanvas()) {
        float s = c->scaleFactor();
        return UiScreen::Size(sceneObject().world()) / s;
    }
    // The anchors take a share of the parent and sizeDelta is added to it. In a parent 800 wide,
    // anchors at 0.25 and 0.75 with a delta of -20 give 400 - 20 = 380.
    Vec2 p = ParentSize();
    return {p.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            p.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    Vec2 p = DrivingCanvas() ? Vec2{0.5f, 0.5f} : pivot_;
    // The origin is the pivot: a 100 by 40 element with pivot (0.5, 0) spans -50 to 50 across and
    // 0 to 40 up.
    return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

void RectTransform::SetOffsetMin(Vec2 value) {
    // Moves the lower left corner and leaves the upper right one in place. With pivot 0.25 and an
    // offset of 10, the size drops by 10 and the pivot moves 7.5, so the far edge moves 7.5 - 0.75
    // * 10 = 0.
    Vec2 offset = value - offsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition_ + Vec2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)});
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition_ + Vec2{offset.x * pivot_.x, offset.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    // Solves the formula in size() for sizeDelta: a width of 700 under an 800 wide parent with
    // anchors 0 and 1 needs a delta of -100.
    Vec2 p = ParentSize();
    Vec2 size = sizeDelta_;
    if (axis == Axis::Horizontal)
        size.x = value - p.x * (anchorMax_.x - anchorMin_.x);
    else
        size.y = value - p.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(size);
}

void RectTransform::Sync() {
    if (Canvas* c = DrivingCanvas()) {
        SyncAsScreen(*c);
        return;
    }
    RectTransform* parent = parentRectTransform();
    Rect parentRect;
    if (parent) parentRect = parent->rect();
    LayOut(parent ? &parentRect : nullptr);
}

void RectTransform::SyncAsRoot(Canvas& root) {
    RectTransform* parent = parentRectTransform();
    // The ancestors above the canvas are not part of the walk that starts here, so they are
    // brought up to date first.
    if (parent) parent->SyncChain();
    if (root.isScreenSpace()) {
        SyncAsScreen(root);
        return;
    }
    Rect parentRect;
    if (parent) parentRect = parent->rect();
    LayOut(parent ? &parentRect : nullptr);
}

// A screen canvas is the screen: centred on it, scaled by its scaler.
void RectTransform::SyncAsScreen(Canvas& c) {
    Transform& t = transform();
    Vec2 screen = UiScreen::Size(sceneObject().world());
    float s = c.scaleFactor();
    // Overwrites whatever was set on these fields. A screen of 1920 by 1080 at scale 2 gives a
    // size of 960 by 540 and a centre at (960, 540).
    anchorMin_ = anchorMax_ = {0, 0};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = screen / s;
    anchoredPosition_ = screen / 2;
    t.SetLocalScale({s, s, s});
    t.SetLocalEulerAngles({});
    t.SetPosition({screen.x / 2, screen.y / 2, t.position().z});
    lastAnchored_ = anchoredPosition_;
    lastLocal_ = t.localPosition();
    laidRect_ = {-0.5f * sizeDelta_.x, -0.5f * sizeDelta_.y, sizeDelta_.x, sizeDelta_.y};
}

// Decides whether the transform or anchoredPosition was changed since the last layout, then makes
// them agree. With ref (100, 50) and a transform moved from (110, 50) to (130, 50),
// anchoredPosition becomes (30, 0). If both were changed, anchoredPosition wins.
void RectTransform::Place(Vec2 ref, bool hasParent) {
    Transform& t = transform();
    Vec3 local = t.localPosition();
    if (!hasParent) {
        // A tree's own root (a world-space canvas): placed by its transform alone.
        anchoredPosition_ = local;
    } else if (!lastAnchored_) {
        // On the first layout a transform away from zero is taken as the intended place; one at
        // zero leaves anchoredPosition in charge.
        if (local.x != 0 || local.y != 0) anchoredPosition_ = Vec2{local} - ref;
    } else if (anchoredPosition_ == *lastAnchored_ && Vec2{local} != lastLocal_) {
        anchoredPosition_ = Vec2{local} - ref;
    }
    Vec2 want = ref + anchoredPosition_;
    // Depth is not part of the layout, so z is kept, and an unchanged position is not written
    // again.
    if (Vec2{local} != want) t.SetLocalPosition({want.x, want.y, local.z});
    lastAnchored_ = anchoredPosition_;
    lastLocal_ = want;
}

// A tree walk reads the parent's rectangle from the parent's own layout moments before: no
// component look-ups up the chain, which dominate a walk over a whole tree.
void RectTransform::SyncUnder(const RectTransform* parent) {
    LayOut(parent ? &parent->laidRect_ : nullptr);
}

// The point anchoredPosition is measured from, and the own rectangle, from the parent's.
void RectTransform::LayOut(const Rect* parentRect) {
    Vec2 ref, parentSize;
    if (parentRect) {
        const Rect& pr = *parentRect;
        parentSize = {pr.width, pr.height};
        Vec2 aMin{pr.x + anchorMin_.x * pr.width, pr.y + anchorMin_.y * pr.height};
        Vec2 aMax{pr.x + anchorMax_.x * pr.width, pr.y + anchorMax_.y * pr.height};
        // The pivot picks the point between the two anchors. For a parent rectangle from -400 to
        // 400, both anchors at 1 give 400, while anchors 0 and 1 with pivot 0.5 give 0.
        ref = {aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y};
    }
    Place(ref, parentRect != nullptr);
    Vec2 s{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
           parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    laidRect_ = {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// Parents first; interface trees are shallow, so recursion costs less than a list per call.
void RectTransform::SyncChain() {
    if (RectTransform* parent = parentRectTransform()) parent->SyncChain();
    Sync();
}

// A canvas built in code may still be switched to world space after this, so the screen
// placement of a canvas waits for the first layout.
void RectTransform::OnCreate() {
    UiSystem::Invalidate(transform());
    // A canvas right under this object stops being a root of its own.
    for (Transform* child : transform().children()) UiSystem::Invalidate(*child);
    if (!DrivingCanvas()) SyncChain();
}

void RectTransform::Changed() {
    if (objectId().valid()) UiSystem::InvalidatePlacement(transform());
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
    SyncChain();
    Rect r = rect();
    const Transform& t = transform();
    // Lower left, upper left, upper right, lower right in the element's own space.
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.y, 0})};
}

// Uses the transform as it stands, so the caller must have synced the chain, as screenRect does.
bool RectTransform::LocalToScreen(Vec2 local, Vec2& screen) {
    Canvas* c = canvas();
    Vec3 world = transform().TransformPoint(local);
    if (!c) {
        screen = world;
        return true;
    }
    return c->WorldToScreen(world, screen);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(Vec2 screenPoint, Vec2& local) {
    SyncChain();
    Vec3 world = screenPoint;
    // When the canvas cannot map the point, the result is false and local is left as it was.
    if (Canvas* c = canvas(); c && !c->ScreenToWorld(screenPoint, world)) return false;
    local = transform().InverseTransformPoint(world);
    return true;
}

bool RectTransform::Contains(Vec2 screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(screenPoint, local) && rect().Contains(local);
}

Rect RectTransform::screenRect() {
    SyncChain();
    Rect r = rect();
    Vec2 corners[4];
    Vec2 locals[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i)
        if (!LocalToScreen(locals[i], corners[i])) return {};
    // Takes the extremes of all four corners, so a rotated element gets the upright box around it.
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& p : corners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine

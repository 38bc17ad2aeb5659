#pragma once

#include <array>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// The rectangle of a user-interface element, placed inside its parent's rectangle by anchors.
// anchorMin and anchorMax are fractions of the parent rectangle; the element's size is the
// anchors' span plus sizeDelta; pivot is the point of the element (in fractions of its own
// size) that sits at anchoredPosition, measured from the pivot-weighted anchor point.
//
// The object's Transform still holds the placement: the toolkit writes anchoredPosition into
// the transform's local position at each layout, so transform().position() of an element under
// a screen canvas reads in logical screen pixels. Moving the transform instead (a position
// tween, game code setting localPosition) is read back into anchoredPosition at the next
// layout; if both changed since the last layout, anchoredPosition wins. At the first layout a
// non-zero transform position (say, from Instantiate) wins over anchoredPosition.
class RectTransform : public Component {
    ENGINE_COMPONENT(RectTransform, Component)
public:
    enum class Axis { Horizontal, Vertical };

    static void Describe(TypeBuilder<RectTransform>& t);

    // Every write goes through a setter, so the toolkit knows which trees need a new layout.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { Write(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { Write(anchorMax_, v); }
    // Both anchors at once, the usual way to stretch or pin an element.
    void SetAnchors(Vec2 min, Vec2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    void SetPivot(Vec2 v) { Write(pivot_, v); }
    void SetAnchoredPosition(Vec2 v) { Write(anchoredPosition_, v); }
    void SetSizeDelta(Vec2 v) { Write(sizeDelta_, v); }

    // The rectangle in the element's own coordinates (origin at the pivot).
    Rect rect() const;
    Vec2 size() const;
    // Edges of the rectangle relative to the anchors.
    Vec2 offsetMin() const {
        return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y};
    }
    Vec2 offsetMax() const {
        return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
    }
    void SetOffsetMin(Vec2 value);
    void SetOffsetMax(Vec2 value);
    // Sets sizeDelta so that the element is `size` along the axis with its current anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The closest RectTransform above, if any.
    RectTransform* parentRectTransform() const;
    // The nearest canvas at or above this element.
    Canvas* canvas() const;

    // Corners in world space: bottom left, top left, top right, bottom right. For an element of
    // a screen canvas these are screen pixels.
    std::array<Vec3, 4> GetWorldCorners();
    // A point of the element's own space on the screen, and back. False when the canvas cannot
    // be mapped (a world-space canvas with no camera).
    bool LocalToScreen(Vec2 local, Vec2& screen);
    bool ScreenPointToLocalPointInRectangle(Vec2 screenPoint, Vec2& local);
    bool Contains(Vec2 screenPoint);
    // The element's bounding rectangle on the screen in logical pixels; empty if unmappable.
    Rect screenRect();

    // Brings the transform in line with the layout for this element and every element above it.
    void SyncChain();
    // Brings this element's transform in line with its layout (parents assumed in line).
    void Sync();
    // Sync inside the toolkit's tree walk: `parent` is this element's parent RectTransform (or
    // null), laid out earlier in the same walk, so its rectangle is read from that layout rather
    // than recomputed up the chain. Never for a root screen canvas.
    void SyncUnder(const RectTransform* parent);
    // SyncChain for the element of a root canvas (`root`, on this object), which needs no
    // look-ups to know it is one.
    void SyncAsRoot(Canvas& root);
    // The rectangle as the last Sync or SyncUnder left it, for the children of the same walk.
    const Rect& laidOutRect() const { return laidRect_; }

    // Everything a layout reads or writes of the element itself, to check that a layout the
    // toolkit skipped would have changed nothing.
    struct LayoutRecord {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        std::optional<Vec2> lastAnchored;
        Vec2 lastLocal;
        Rect laidRect;
        bool operator==(const LayoutRecord&) const = default;
    };
    LayoutRecord layoutRecord() const {
        return {anchorMin_, anchorMax_,    pivot_,     anchoredPosition_,
                sizeDelta_, lastAnchored_, lastLocal_, laidRect_};
    }

    void OnCreate() override;

private:
    void Write(Vec2& field, Vec2 value) {
        bool differs = field != value;
        field = value;
        if (differs) Changed();
    }
    void Changed();

    Vec2 ParentSize() const;
    // The canvas on this object if it is a root screen canvas: its rectangle is the screen.
    Canvas* DrivingCanvas() const;

    void SyncAsScreen(Canvas& c);
    void LayOut(const Rect* parentRect);
    void Place(Vec2 ref, bool hasParent);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100, 100};
    std::optional<Vec2> lastAnchored_;
    Vec2 lastLocal_;
    Rect laidRect_;
};

}  // namespace engine

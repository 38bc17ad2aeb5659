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

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The rectangle in the element's own coordinates (origin at the pivot).
    Rect rect() const;
    Vec2 size() const;
    // Edges of the rectangle relative to the anchors.
    Vec2 offsetMin() const { return anchoredPosition - Vec2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }
    Vec2 offsetMax() const {
        return anchoredPosition + Vec2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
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

    void OnCreate() override;

private:
    Vec2 ParentSize() const;
    // The canvas on this object if it is a root screen canvas: its rectangle is the screen.
    Canvas* DrivingCanvas() const;

    void SyncAsScreen(Canvas& c);
    void LayOut(const Rect* parentRect);
    void Place(Vec2 ref, bool hasParent);

    std::optional<Vec2> lastAnchored_;
    Vec2 lastLocal_;
    Rect laidRect_;
};

}  // namespace engine

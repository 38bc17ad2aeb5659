#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Canvas;
class DrawList;
class Graphic;
class Transform;
class World;

// The toolkit's per-frame work outside the components: layout of every canvas, and the frame's
// draw list. A root canvas' tree is laid out again only when something the layout reads changed
// in it since its last layout (an element's rectangle fields, placement, parent, order,
// activation, components, or the screen and scaler for a screen canvas); the rest of the time
// the layout it left stands. The first canvas or event system of a world registers
// BuildDrawList as a draw-list source of that world (engine/render/DrawList.h), so a backend that
// collects the sources gets the interface without knowing the toolkit; the last one to go
// removes it.
class UiSystem {
public:
    // Scaler factors, rectangles and transform positions of every active canvas tree.
    static void UpdateLayout(World& world);
    // Marks the canvases at and above `t` for a new layout: every change of what a layout reads
    // comes here (the rectangle setters, and the transform's watch hook for watched objects).
    static void Invalidate(Transform& t);
    // The same for a change of `t`'s own placement or rectangle fields only: then `t` and its
    // subtree alone are laid out again, unless they hold a ray-cast target.
    static void InvalidatePlacement(Transform& t);
    // A canvas came or was switched on: the list of roots is found again.
    static void CanvasesChanged();
    // A canvas was switched off or goes: it leaves the list of roots, and no other canvas
    // becomes or stops being a root by it (those nested in it go off or go with it).
    static void CanvasGone(Canvas& canvas);
    // Checks the skipping: every tree a layout skips is also laid out in full, and a difference
    // from the layout kept aborts naming the object. The test suites run with it on.
    static void SetVerifyLazyLayout(bool on);
    static bool verifyLazyLayout();
    // Goes up whenever a layout finds that something a pointer's ray cast depends on changed
    // since the layout before: an element appeared, went, was enabled or disabled, moved,
    // turned, scaled or resized, a canvas was reordered or the screen or camera changed. 0 for
    // a world without the toolkit.
    static uint64_t generation(const World& world);
    // Appends the frame's interface: world-space canvases, then screen canvases by sorting order,
    // each tree in sibling order (parents under children, later siblings on top), then the
    // immediate-mode pass (OnImmediateGui of every component, see Gui) on top of everything.
    static void BuildDrawList(World& world, DrawList& out);

    // Active root canvases in drawing order, written into `roots`.
    static void RootCanvasesInDrawOrder(World& world, std::vector<Canvas*>& roots);
    // Every drawn graphic (active object, enabled component, under a canvas) in drawing order.
    static void ForEachDrawnGraphic(World& world, const std::function<void(Graphic&, Canvas& root)>& fn);
    // The same without laying out first, for a walk right after a layout of the same frame.
    static void ForEachLaidOutGraphic(World& world, const std::function<void(Graphic&, Canvas& root)>& fn);

    // Reference count of the toolkit's users in a world, which keeps the draw source registered.
    static void Retain(World& world);
    static void Release(World& world);
    static bool IsRegistered(const World& world);
};

}  // namespace engine

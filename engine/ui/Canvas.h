#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTraits.h"

namespace engine {

class RectTransform;
class Transform;

// The root of a user-interface tree. A screen canvas covers the screen: its object sits at the
// screen centre with its scaler's scale, so the world position of every element under it is in
// logical screen pixels (origin bottom left, y up). A
// world-space canvas is placed by its transform in the world (health bars over enemies) and
// drawn through the main camera, below every screen canvas. Screen canvases draw in
// sortingOrder, then in the order they were created; a canvas nested in another one is drawn as
// part of its parent's tree.
class Canvas : public Component {
    ENGINE_COMPONENT(Canvas, Component)
public:
    // ScreenSpaceCamera is treated as ScreenSpaceOverlay: the game has one orthographic camera.
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

    static void Describe(TypeBuilder<Canvas>& t);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    bool isScreenSpace() const { return renderMode != RenderMode::WorldSpace; }
    // No canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Canvas units to logical pixels: the scaler's for a root screen canvas, else 1. A nested
    // canvas uses its root's.
    float scaleFactor();

    // Between world points of this canvas' tree and the screen. Screen canvases map one to one;
    // world-space ones go through the main camera and fail without one.
    bool WorldToScreen(Vec3 world, Vec2& screen);
    bool ScreenToWorld(Vec2 screen, Vec3& world);

    Canvas();
    ~Canvas() override;

    uint64_t creationOrder() const { return creationOrder_; }
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Lays out every canvas of the current world now (the toolkit also does this each frame).
    static void ForceUpdateCanvases();

    // What the last layout of this canvas' tree left, kept by UiSystem so that a frame in which
    // nothing under a root canvas changed skips its tree.
    struct LayoutCache {
        bool full = true;  // the tree's shape, activation or components changed: walk it all
        // Elements whose own placement or rectangle changed since (none: nothing did); each is
        // laid out again with its subtree when the tree is not walked in full.
        std::vector<Transform*> moved;
        bool followsParentRect = false;  // under a rectangle outside its tree: never skipped
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        Rect rootRect;
        RectTransform* rect = nullptr;
        bool targets = false;        // the tree holds a ray-cast target
        std::vector<uint32_t> seen;  // what the pointers' ray cast depends on, below the root
    };
    LayoutCache& layoutCache() { return layoutCache_; }

private:
    LayoutCache layoutCache_;
    uint64_t creationOrder_ = 0;
    bool retained_ = false;
};

ENGINE_NAMED_ENUM_FIELD(Canvas::RenderMode)

}  // namespace engine

/*
 * Finds a canvas' root, converts between its tree's points and the screen, and keeps UiSystem
 * informed of canvases coming and going. Scale and conversion are decided by the outermost canvas,
 * so a nested canvas' own renderMode has no say in them. OnCreate retains the UI system for the
 * world and OnDestroyed releases it.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Starts at 1, so a creationOrder of 0 marks a canvas whose OnCreate has not run.
uint64_t g_nextCanvasOrder = 1;
}

const FieldType& FieldTraits<Canvas::RenderMode>::Type() {
    using M = Canvas::RenderMode;
    static const FieldType type = NamedEnumField<M>({{"ScreenSpaceOverlay", M::ScreenSpaceOverlay},
                                                     {"ScreenSpaceCamera", M::ScreenSpaceCamera},
                                                     {"WorldSpace", M::WorldSpace}});
    return type;
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode).Field("sortingOrder", &Canvas::sortingOrder);
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->sceneObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Runs to the top instead of stopping at the first hit, so with three nested canvases the
    // innermost gets the outermost.
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->sceneObject().GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    if (!root->isScreenSpace()) return 1.f;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.f;
    return scaler->ScaleFor(UiScreen::Size(sceneObject().world()));
}

bool Canvas::WorldToScreen(Vec3 world, Vec2& screen) {
    if (rootCanvas()->isScreenSpace()) {
        screen = world;
        return true;
    }
    Camera* cam = Camera::main();
    // Without a main camera the output argument is left untouched.
    if (!cam) return false;
    screen = cam->WorldToScreenPoint(world);
    return true;
}

bool Canvas::ScreenToWorld(Vec2 screen, Vec3& world) {
    if (rootCanvas()->isScreenSpace()) {
        world = screen;
        return true;
    }
    Camera* cam = Camera::main();
    if (!cam) return false;
    world = cam->ScreenToWorldPoint(Vec3{screen.x, screen.y, 0});
    return true;
}

// The toolkit's list of root canvases changes with each of these.
Canvas::Canvas() {
    UiSystem::CanvasesChanged();
}

// A canvas can be reported gone on disable, in OnDestroyed and here, so CanvasGone must accept
// repeats.
Canvas::~Canvas() {
    UiSystem::CanvasGone(*this);
}

void Canvas::OnEnabled() {
    UiSystem::CanvasesChanged();
}

void Canvas::OnDisabled() {
    UiSystem::CanvasGone(*this);
}

void Canvas::OnCreate() {
    UiSystem::CanvasesChanged();
    creationOrder_ = g_nextCanvasOrder++;
    if (!GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
    UiSystem::Retain(sceneObject().world());
    retained_ = true;
    UiSystem::Invalidate(transform());
}

void Canvas::OnDestroyed() {
    UiSystem::CanvasGone(*this);
    // Released only if OnCreate retained, and only once, so the pair stays balanced.
    if (retained_) UiSystem::Release(sceneObject().world());
    retained_ = false;
}

void Canvas::ForceUpdateCanvases() {
    // Does nothing when there is no current world.
    if (World* w = World::CurrentOrNull()) UiSystem::UpdateLayout(*w);
}

}  // namespace engine

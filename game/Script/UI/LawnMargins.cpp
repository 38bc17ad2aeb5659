/*
 * Projects two opposite corners of the lawn to the screen each tick and sizes four edge strips to
 * fill what lies outside them. The strips are child objects looked up by name once, at creation,
 * and a child that isn't found is simply left out. Pixel distances are divided by the canvas
 * scale, because the strips are sized in canvas units.
 */
#include "Script/UI/LawnMargins.h"

#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"

void LawnMargins::Describe(engine::TypeBuilder<LawnMargins>& t) {
    t.Field("lawnHalfSize", &LawnMargins::lawnHalfSize);
}

void LawnMargins::OnCreate() {
    auto side = [this](const char* name) -> engine::RectTransform* {
        engine::Transform* child = transform().Find(name);
        return child ? child->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
    };
    left_ = side("Left");
    right_ = side("Right");
    bottom_ = side("Bottom");
    top_ = side("Top");
}

void LawnMargins::OnTick() {
    const engine::Camera* camera = engine::Camera::MainOf(sceneObject().world());
    auto* own = GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = own ? own->canvas() : nullptr;
    if (!camera || !canvas) return;
    const float scale = canvas->scaleFactor();
    // Written as a negation so that NaN is rejected along with zero and negative scales, before
    // the division below.
    if (!(scale > 0.f)) return;
    // The lawn's corners on the interface's screen, in pixels from the bottom left (the camera
    // may map to a surface of another size); what lies beyond them on each side is covered.
    const engine::Vec2 screen = engine::UiScreen::Size(sceneObject().world());
    if (camera->pixelWidth <= 0 || camera->pixelHeight <= 0) return;
    auto onScreen = [&](engine::Vec2 world) {
        const engine::Vec3 p = camera->WorldToScreenPoint({world.x, world.y, 0});
        return engine::Vec2{p.x / static_cast<float>(camera->pixelWidth) * screen.x,
                            p.y / static_cast<float>(camera->pixelHeight) * screen.y};
    };
    // For a centred orthographic camera showing 10 units of height on a 2400 x 1080 screen, a unit
    // is 108 pixels and the low corner lies at x 239.88. At scale 1.5 the left strip is 159.92
    // units wide. On 1920 x 1080 the corner falls at -0.12, which gives a width of zero.
    const engine::Vec2 low = onScreen(-lawnHalfSize), high = onScreen(lawnHalfSize);
    // Less than half a pixel shows nothing of the field (a screen of the lawn's shape, rounded).
    auto units = [scale](float pixels) { return pixels < 0.5f ? 0.f : pixels / scale; };
    // The anchors stretch each strip along its edge, so a size of 0 on that axis means full
    // length. The pivot sits on the same edge, which makes the strip grow inwards.
    Cover(left_, {0, 0}, {0, 1}, {0, 0.5f}, {units(low.x), 0}, *camera);
    Cover(right_, {1, 0}, {1, 1}, {1, 0.5f}, {units(screen.x - high.x), 0}, *camera);
    Cover(bottom_, {0, 0}, {1, 0}, {0.5f, 0}, {0, units(low.y)}, *camera);
    Cover(top_, {0, 1}, {1, 1}, {0.5f, 1}, {0, units(screen.y - high.y)}, *camera);
}

void LawnMargins::Cover(const engine::Handle<engine::RectTransform>& handle, engine::Vec2 anchorMin,
                        engine::Vec2 anchorMax, engine::Vec2 pivot, engine::Vec2 size,
                        const engine::Camera& camera) {
    engine::RectTransform* side = handle.get();
    if (!side) return;
    side->SetAnchors(anchorMin, anchorMax);
    side->SetPivot(pivot);
    side->SetAnchoredPosition({0, 0});
    side->SetSizeDelta(size);
    // The colour is set again on every call, so a changed camera background shows in the strips
    // too.
    if (auto* image = side->GetComponent<engine::Image>()) image->color = camera.backgroundColor;
}

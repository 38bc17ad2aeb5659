/*
 * Turns immediate-mode calls into quads and text on the draw list that RunPass installs in static
 * state for the length of the pass. The public calls test that target before going further,
 * because the helpers below them use the target and world unchecked.
 */
#include "engine/ui/Gui.h"

#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/UiScreen.h"

namespace engine {

Color Gui::color{1, 1, 1, 1};
Gui::Skin Gui::skin_;

void Gui::RunPass(World& world, DrawList& out) {
    // The previous target and world are put back afterwards, so a pass started inside another
    // leaves the outer one able to draw.
    DrawList* savedTarget = target_;
    World* savedWorld = world_;
    target_ = &out;
    world_ = &world;
    world.RunImmediateGui();
    target_ = savedTarget;
    world_ = savedWorld;
}

Rect Gui::ToScreen(Rect r) {
    // Flips y and moves the origin from the box's top to its bottom edge: on a 600 high screen, y
    // 10 with height 20 becomes 570.
    float screenHeight = UiScreen::Size(*world_).y;
    return {r.x, screenHeight - r.y - r.height, r.width, r.height};
}

void Gui::Background(Rect position, Color c) {
    DrawQuad q;
    q.rect = ToScreen(position);
    q.color = c * color;
    target_->AddQuad(q);
}

void Gui::TextIn(Rect position, const std::string& text, int alignment, bool wrap) {
    if (text.empty()) return;
    float pad = skin_.padding;
    Rect inner{position.x + pad, position.y + pad, position.width - 2 * pad, position.height - 2 * pad};
    DrawText t;
    t.text = text;
    t.rect = ToScreen(inner);
    t.style.fontSize = skin_.fontSize;
    t.style.color = skin_.textColor * color;
    t.style.alignment = static_cast<TextAlignment>(alignment);
    t.style.richText = true;
    t.wrap = wrap;
    target_->AddText(std::move(t));
}

std::string Gui::TextArea(Rect position, const std::string& text) {
    if (!target_) return text;
    Background(position, skin_.textAreaBackground);
    TextIn(position, text, static_cast<int>(TextAlignment::TopLeft), true);
    return text;
}

void Gui::Label(Rect position, const std::string& text) {
    if (!target_) return;
    TextIn(position, text, static_cast<int>(TextAlignment::TopLeft), true);
}

void Gui::Box(Rect position, const std::string& text) {
    if (!target_) return;
    Background(position, skin_.boxBackground);
    TextIn(position, text, static_cast<int>(TextAlignment::Top), true);
}

}  // namespace engine

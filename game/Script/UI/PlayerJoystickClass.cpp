#include "Script/UI/PlayerJoystickClass.h"

#include "Script/UI/StarButton.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"

void PlayerJoystickClass::OnTick() {
    // Several keys in one frame: the last in key-code order wins.
    for (int i = 0; i < engine::kKeyCodeCount; ++i) {
        const auto key = static_cast<engine::KeyCode>(i);
        if (key != engine::KeyCode::None && engine::input::KeyPressed(key))
            currentButton = engine::KeyName(key);
    }
}

engine::Rect PlayerJoystickClass::OverlayRect(engine::Vec2 screen, float starLeft) {
    // Bottom right, left of the star button and above the lawn's edge: the top left corner holds
    // the pause button, and the bottom row the cards and the move hint. The star button grows
    // with the interface's scale, so the overlay follows its edge.
    constexpr float kWidth = 250, kHeight = 40, kGap = 12, kBottomMargin = 8;
    return {starLeft - kGap - kWidth, screen.y - kBottomMargin - kHeight, kWidth, kHeight};
}

void PlayerJoystickClass::OnImmediateGui() {
    const engine::Vec2 screen = engine::UiScreen::Size(sceneObject().world());
    // Without a star button, where it stands on the interface's own 1920 x 1080.
    float starLeft = screen.x - 128.f;
    if (StarButton* star = sceneObject().world().FindComponent<StarButton>())
        if (auto* rect = star->sceneObject().GetComponent<engine::RectTransform>())
            starLeft = rect->screenRect().x;
    engine::Gui::TextArea(OverlayRect(screen, starLeft), "Current Button : " + currentButton);
}

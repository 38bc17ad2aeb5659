#include "Script/UI/PlayerJoystickClass.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiScreen.h"

void PlayerJoystickClass::OnTick() {
    // Several keys in one frame: the last in key-code order wins.
    for (int i = 0; i < engine::kKeyCodeCount; ++i) {
        const auto key = static_cast<engine::KeyCode>(i);
        if (key != engine::KeyCode::None && engine::input::KeyPressed(key))
            currentButton = engine::KeyName(key);
    }
}

engine::Rect PlayerJoystickClass::OverlayRect(engine::Vec2 screen) {
    // Bottom right, left of the star button and above the lawn's edge: the top left corner holds
    // the pause button, and the bottom row the cards and the move hint.
    constexpr float kWidth = 250, kHeight = 40, kRightMargin = 140, kBottomMargin = 8;
    return {screen.x - kRightMargin - kWidth, screen.y - kBottomMargin - kHeight, kWidth, kHeight};
}

void PlayerJoystickClass::OnImmediateGui() {
    engine::Gui::TextArea(OverlayRect(engine::UiScreen::Size(sceneObject().world())),
                          "Current Button : " + currentButton);
}

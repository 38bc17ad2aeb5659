#include "Script/UI/PlayerJoystickClass.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Gui.h"

void PlayerJoystickClass::OnTick() {
    // Several keys in one frame: the last in key-code order wins.
    for (int i = 0; i < engine::kKeyCodeCount; ++i) {
        const auto key = static_cast<engine::KeyCode>(i);
        if (key != engine::KeyCode::None && engine::input::KeyPressed(key))
            currentButton = engine::KeyName(key);
    }
}

void PlayerJoystickClass::OnImmediateGui() {
    engine::Gui::TextArea({0, 0, 250, 40}, "Current Button : " + currentButton);
}

/*
 * Moves a highlight through a list of objects and clicks the highlighted one. OnTick turns pad and
 * key presses into SwitchFocus or UseFocusedObject. currentFocusedIndex is the state they share:
 * SwitchFocus wraps it, turns the card page where needed and slides the frame, and
 * UseFocusedObject clicks what it points at. List order must match the page layout, because the
 * page turns are tied to fixed indexes.
 */
#include "Script/UI/ControllerInputManager.h"

#include <fmt/core.h>

#include <cstdio>

#include "Script/GamepadScript.h"
#include "Script/UI/Pause.h"
#include "Script/UI/SlotSwitch.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"

using engine::KeyCode;

void ControllerInputManager::Describe(engine::TypeBuilder<ControllerInputManager>& t) {
    t.Field("focusIndicator", &ControllerInputManager::focusIndicator);
    t.Field("focusableObjects", &ControllerInputManager::focusableObjects);
}

void ControllerInputManager::OnActivate() {
    currentFocusedIndex = 0;
    engine::Image* frame = focusIndicator.get();
    engine::SceneObject* first = focusableObjects.empty() ? nullptr : focusableObjects[0].get();
    if (frame && first) frame->transform().SetPosition(first->transform().position());
}

void ControllerInputManager::OnTick() {
    const bool running = engine::Time::timeScale() != 0.f;
    // Uses isShow before F toggles it below, so the change shows on the next tick.
    if (engine::Image* frame = focusIndicator.get())
        frame->sceneObject().SetActive(GamepadScript::IsControllerConnected || isShow);
    if (engine::input::KeyPressed(KeyCode::F) && running) isShow = !isShow;
    if (running && !Pause::isPause) {
        if (engine::input::KeyPressed(KeyCode::JoystickButton4) || engine::input::KeyPressed(KeyCode::Q))
            SwitchFocus(false);
        else if (engine::input::KeyPressed(KeyCode::JoystickButton5) || engine::input::KeyPressed(KeyCode::E))
            SwitchFocus(true);
    }
    // Button 0 works at any time scale, so the pad can press buttons of the pause menu.
    if (engine::input::KeyPressed(KeyCode::JoystickButton0) ||
        (engine::input::KeyPressed(KeyCode::R) && running)) {
        if (InRange()) UseFocusedObject();
    }
}

bool ControllerInputManager::InRange() const {
    // Rejects -1, the value before activation, and index 0 on an empty list.
    return currentFocusedIndex >= 0 && currentFocusedIndex < static_cast<int32_t>(focusableObjects.size());
}

void ControllerInputManager::SwitchFocus(bool next) {
    const int32_t n = static_cast<int32_t>(focusableObjects.size());
    if (n == 0) return;
    // With n = 10, stepping back from 0 gives (10 + 0 - 1) % 10 = 9, and stepping on from 9 gives
    // 0.
    const int32_t a = ((n + currentFocusedIndex + (next ? 1 : -1)) % n + n) % n;
    SlotSwitch* slots = SlotSwitch::Instance;
    if (slots) {
        // With n = 10, 7 to 8 and the backward wrap 0 to 9 call Next; 8 to 7 and the forward wrap
        // 9 to 0 call Last.
        if (a == 8 && next)
            slots->Next();
        else if ((a == 7 && !next) || (a == 0 && next))
            slots->Last();
        else if (a == n - 1 && !next)
            slots->Next();
    }
    currentFocusedIndex = a;
    engine::Image* frame = focusIndicator.get();
    engine::SceneObject* target = focusableObjects[static_cast<size_t>(a)].get();
    if (frame && target) engine::TweenMove(frame->transform(), target->transform().position(), 0.25f);
}

void ControllerInputManager::UseFocusedObject() {
    if (!InRange()) return;
    engine::SceneObject* focused = focusableObjects[static_cast<size_t>(currentFocusedIndex)].get();
    engine::Button* button = focused ? focused->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        fmt::print(stderr, "焦点对象上没有Button组件。\n");
        return;
    }
    // A made-up left click lets the pad use the same handler as the pointer.
    engine::PointerEventData tap;
    tap.button = engine::PointerEventData::InputButton::Left;
    button->OnPointerClick(tap);
}

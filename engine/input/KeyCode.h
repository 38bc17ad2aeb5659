#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine {

// Keys, mouse buttons and controller buttons, named as the game's code names them.
// The numeric values are dense indices for state tables and may change: do not store
// them in files; store KeyName() instead.
//
// JoystickButtonN is button N of any connected controller:
//   0 A, 1 B, 2 X, 3 Y, 4 left shoulder, 5 right shoulder, 6 back, 7 start, 8 left stick,
//   9 right stick, 10 guide, 11 d-pad up, 12 d-pad down, 13 d-pad left, 14 d-pad right,
//   15 misc (share / capture), 16..19 paddles 1..4.
enum class KeyCode : uint16_t {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Quote,
    Comma,
    Minus,
    Period,
    Slash,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon,
    Equals,
    LeftBracket,
    Backslash,
    RightBracket,
    BackQuote,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadPeriod,
    KeypadDivide,
    KeypadMultiply,
    KeypadMinus,
    KeypadPlus,
    KeypadEnter,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    CapsLock,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Mouse0,  // left button
    Mouse1,  // right button
    Mouse2,  // middle button
    JoystickButton0,
    JoystickButton1,
    JoystickButton2,
    JoystickButton3,
    JoystickButton4,
    JoystickButton5,
    JoystickButton6,
    JoystickButton7,
    JoystickButton8,
    JoystickButton9,
    JoystickButton10,
    JoystickButton11,
    JoystickButton12,
    JoystickButton13,
    JoystickButton14,
    JoystickButton15,
    JoystickButton16,
    JoystickButton17,
    JoystickButton18,
    JoystickButton19,
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::JoystickButton19) + 1;
inline constexpr int kMouseButtonCount = 3;
inline constexpr int kGamepadButtonCount = 20;

constexpr int KeyIndex(KeyCode k) {
    return static_cast<int>(k);
}
constexpr KeyCode MouseButtonKey(int button) {
    return static_cast<KeyCode>(KeyIndex(KeyCode::Mouse0) + button);
}
constexpr KeyCode JoystickButtonKey(int button) {
    return static_cast<KeyCode>(KeyIndex(KeyCode::JoystickButton0) + button);
}

// "Space", "F12", "Keypad0", "JoystickButton7"; "Unknown" for a value outside the enum.
const char* KeyName(KeyCode key);
// Inverse of KeyName, ignoring ASCII case ("space" finds Space). Empty for an unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name);
// Every key code except None, in enum order.
std::span<const KeyCode> AllKeyCodes();

}  // namespace engine

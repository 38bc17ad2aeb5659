#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Handle.h"

namespace engine {

class InputField;

// What the platform's text input needs from the toolkit. Text input is wanted only while a text
// field has focus: the SDL backend starts SDL text input when wantsTextInput() turns true, stops
// it when it turns false, places the IME candidate window at caretRect(), and passes composition
// text (SDL_TEXTEDITING) to SetComposition. Committed text arrives through Input::typedText().
class TextInputFocus {
public:
    static bool wantsTextInput();
    // The focused field's caret in logical pixels, origin bottom left; empty without focus.
    static Rect caretRect();
    // Shown at the caret of the focused field but not part of its text; empty clears it.
    static void SetComposition(std::string text, int cursor);
    static InputField* focused();

private:
    friend class InputField;
    static void Focus(InputField* field);
    static void Blur(InputField* field);

    static inline Handle<InputField> focused_;
};

}  // namespace engine

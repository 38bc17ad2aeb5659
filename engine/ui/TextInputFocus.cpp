/*
 * Tracks the one text field that has the keyboard and answers the platform's questions through it.
 * Queries go through focused(), which checks the field anew each time.
 */
#include "engine/ui/TextInputFocus.h"

#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/InputField.h"

namespace engine {

InputField* TextInputFocus::focused() {
    InputField* f = focused_.get();
    // A remembered field that has lost focus or been disabled counts as none, even if Blur was not
    // called.
    return f && f->isFocused() && f->isActiveAndEnabled() ? f : nullptr;
}

bool TextInputFocus::wantsTextInput() {
    return focused() != nullptr;
}

Rect TextInputFocus::caretRect() {
    InputField* f = focused();
    return f ? f->caretScreenRect() : Rect{};
}

void TextInputFocus::SetComposition(std::string text, int cursor) {
    if (InputField* f = focused()) f->SetComposition(std::move(text), cursor);
}

// A focused field takes the keyboard from game code (see Input::SetKeyboardForText).
void TextInputFocus::Focus(InputField* field) {
    focused_ = Handle<InputField>(field);
    field->sceneObject().world().input().SetKeyboardForText(true);
}

void TextInputFocus::Blur(InputField* field) {
    // A blur from another field must not clear the current one, so the keyboard flag is worked out
    // again rather than set to false.
    if (focused_.get() == field) focused_.reset();
    field->sceneObject().world().input().SetKeyboardForText(wantsTextInput());
}

}  // namespace engine

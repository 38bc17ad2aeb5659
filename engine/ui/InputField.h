#pragma once

#include <string>

#include "engine/input/KeyCode.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextEditBuffer.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;
class Text;

// A one-line text field. Selecting it (a press, Submit, or ActivateInputField) gives it focus
// and selects all its text; while focused it takes the typed text of the input model and the
// editing keys: Backspace, Delete, Left/Right (with Shift to select; held keys repeat),
// Home/End, Up/Down (start/end), Ctrl+A/C/X/V. A press on the focused field places the caret
// and a drag selects. Return ends the edit, Escape ends it restoring the text from when focus
// came, and losing the selection ends it too; each sends onEndEdit. IME composition text (see
// TextInputFocus) is shown at the caret but only committed text enters `text`.
class InputField : public Selectable,
                   public IUpdateSelectedHandler,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public ISubmitHandler,
                   public IUiDrawHook {
    ENGINE_COMPONENT(InputField, Selectable)
public:
    // Stored in scene files by number, so the numbers are fixed; other kinds are not offered.
    enum class ContentType { Standard = 0, IntegerNumber = 2, DecimalNumber = 3, Password = 7 };

    static void Describe(TypeBuilder<InputField>& t);

    Handle<Text> textComponent;   // shows the text (rich text is turned off on it)
    Handle<Graphic> placeholder;  // shown while the text is empty
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // code points; 0 for none
    bool readOnly = false;
    bool onFocusSelectAll = true;
    float caretBlinkRate = 0.85f;  // blinks per second; 0 keeps the caret lit
    float caretWidth = 1;          // canvas units
    Color caretColor{0.196f, 0.196f, 0.196f, 1};
    Color selectionColor{0.659f, 0.808f, 1.f, 0.753f};
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    const std::string& text() const { return buffer_.text(); }
    // Filtered by the content type and cut to the limit.
    void SetText(const std::string& value) { Set(value, true); }
    void SetTextWithoutNotify(const std::string& value) { Set(value, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    int caretPosition() const { return buffer_.caret(); }
    void SetCaretPosition(int index) { buffer_.MoveCaretTo(index, false); }
    int selectionAnchorPosition() const { return buffer_.anchor(); }
    int selectionFocusPosition() const { return buffer_.caret(); }
    void SetSelection(int anchor, int focus) { buffer_.SetSelection(anchor, focus); }
    void SelectAll() { buffer_.SelectAll(); }
    std::string selectedText() const { return buffer_.selectedText(); }

    // IME: the text being composed and the cursor inside it (code points). Ignored unfocused.
    void SetComposition(std::string composition, int cursor);
    const std::string& compositionString() const { return composition_; }
    // What the text component shows: the text (or its mask) with any composition at the caret.
    std::string displayText() const;
    // The caret on the screen, logical pixels, origin bottom left; empty without a text component.
    Rect caretScreenRect();
    // The code point boundary nearest to a screen point on the text.
    int CharacterIndexAt(Vec2 screenPoint);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void OnSelect(const BaseEventData& eventData) override;
    void OnDeselect(const BaseEventData& eventData) override;
    void OnUpdateSelected(const BaseEventData& eventData) override;
    void OnSubmit(const BaseEventData& eventData) override;
    void DrawBeforeChildren(UiDrawContext& ctx) override;
    void DrawAfterChildren(UiDrawContext& ctx) override;

    void OnCreate() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void OnTick() override;

private:
    TextEditBuffer::Validation validation() const;
    void Set(const std::string& value, bool notify);
    void Changed();
    void UpdateLabel();
    bool ProcessKeys();
    bool RepeatingKeyDown(KeyCode key);
    double Now() const;
    // x of each code point boundary of the shown text, in the text component's space.
    bool Layout(std::vector<float>& xs, Rect& line);
    bool CaretVisible() const;
    void Quad(UiDrawContext& ctx, Rect local, Color color);

    std::string designText_;
    TextEditBuffer buffer_;
    bool focused_ = false;
    bool dragging_ = false;
    bool wasCanceled_ = false;
    std::string originalText_;
    std::string composition_;
    int compositionCursor_ = 0;
    double blinkStart_ = 0;
    KeyCode repeatKey_ = KeyCode::None;
    double repeatAt_ = 0;
};

ENGINE_NAMED_ENUM_FIELD(InputField::ContentType)

}  // namespace engine

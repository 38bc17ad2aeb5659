/*
 * Edits one line of text. The buffer holds the committed text with its caret and anchor, while
 * text still being composed stays in composition_ and is spliced in for display alone. Selection,
 * submit or a click gives focus; from then on OnUpdateSelected applies the frame's keys to the
 * buffer and reports changes, until Return, Escape, deselection or disabling ends the edit. Layout
 * turns the displayed text into one x per caret position, and hit testing, caret, selection band
 * and underline all read from that.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenQuad.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInputFocus.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiClipboard.h"

namespace engine {

namespace {
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatInterval = 1.0 / 30;

// NextCodepoint moves i past a whole sequence, so this counts caret steps and not bytes: a
// two-byte "é" counts as one.
int Codepoints(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) NextCodepoint(s, i);
    return n;
}
}  // namespace

const FieldType& FieldTraits<InputField::ContentType>::Type() {
    using C = InputField::ContentType;
    static const FieldType type = NamedEnumField<C>({{"Standard", C::Standard},
                                                     {"IntegerNumber", C::IntegerNumber},
                                                     {"DecimalNumber", C::DecimalNumber},
                                                     {"Password", C::Password}});
    return type;
}

// "text" is bound to designText_ and not to the live buffer; OnCreate filters it into the buffer
// without raising onValueChanged.
void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("text", &InputField::designText_)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("readOnly", &InputField::readOnly)
        .Field("onFocusSelectAll", &InputField::onFocusSelectAll)
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("caretColor", &InputField::caretColor)
        .Field("selectionColor", &InputField::selectionColor)
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit);
}

TextEditBuffer::Validation InputField::validation() const {
    switch (contentType) {
        case ContentType::IntegerNumber:
            return TextEditBuffer::Validation::Integer;
        case ContentType::DecimalNumber:
            return TextEditBuffer::Validation::Decimal;
        case ContentType::Standard:
        case ContentType::Password:
            break;
    }
    return TextEditBuffer::Validation::None;
}

double InputField::Now() const {
    return sceneObject().world().clock().unscaledTime;
}

void InputField::OnCreate() {
    Selectable::OnCreate();
    buffer_.SetText(TextEditBuffer::Filtered(designText_, validation(), characterLimit));
    UpdateLabel();
}

void InputField::Set(const std::string& value, bool notify) {
    std::string filtered = TextEditBuffer::Filtered(value, validation(), characterLimit);
    // Compared after filtering, so a value that filters down to the current text changes nothing
    // and raises no event.
    if (filtered == buffer_.text()) return;
    buffer_.SetText(std::move(filtered));
    UpdateLabel();
    if (notify) onValueChanged.Invoke(buffer_.text());
}

// Runs after an edit by keys. The label is refreshed before the handlers, so they find it matching
// the buffer.
void InputField::Changed() {
    blinkStart_ = Now();
    UpdateLabel();
    onValueChanged.Invoke(buffer_.text());
}

std::string InputField::displayText() const {
    std::string shown;
    if (contentType == ContentType::Password)
        shown.assign(static_cast<size_t>(buffer_.length()), '*');
    else
        shown = buffer_.text();
    if (!composition_.empty()) {
        // The insert needs a byte offset. Asterisks are one byte each, so the caret index serves
        // directly; plain text measures the prefix, so in "éa" caret 1 becomes byte 2.
        size_t at = contentType == ContentType::Password ? static_cast<size_t>(buffer_.caret())
                                                         : buffer_.Prefix(buffer_.caret()).size();
        shown.insert(at, composition_);
    }
    return shown;
}

void InputField::UpdateLabel() {
    if (Text* t = textComponent.get()) {
        // Typed markup has to appear as the characters it is, or the caret positions from Layout
        // would not match the label.
        t->supportRichText = false;
        t->text = displayText();
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(buffer_.text().empty() && composition_.empty());
}

void InputField::OnTick() {
    Selectable::OnTick();
    // Repeated each tick so that public fields set directly, such as contentType, show up in the
    // label.
    UpdateLabel();
}

void InputField::ActivateInputField() {
    if (focused_ || !IsActive() || !IsInteractable()) return;
    // Set before Select() below, which can lead back here through OnSelect; the focused_ test then
    // ends the second call.
    focused_ = true;
    // Kept so that Escape can restore it in DeactivateInputField.
    originalText_ = buffer_.text();
    wasCanceled_ = false;
    composition_.clear();
    if (onFocusSelectAll) buffer_.SelectAll();
    blinkStart_ = Now();
    repeatKey_ = KeyCode::None;
    TextInputFocus::Focus(this);
    // Keys reach a field through the selection, so focus selects it.
    Select();
    UpdateLabel();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before any handler runs, so a handler that ends the edit again returns at once and
    // onEndEdit is not raised twice.
    focused_ = false;
    dragging_ = false;
    composition_.clear();
    TextInputFocus::Blur(this);
    // A cancelled edit reports the rollback first and the end second: "12" edited to "123" and
    // cancelled raises onValueChanged with "12", then onEndEdit with "12".
    if (wasCanceled_ && buffer_.text() != originalText_) {
        buffer_.SetText(originalText_);
        onValueChanged.Invoke(buffer_.text());
    }
    wasCanceled_ = false;
    // Drops the selection but leaves the caret in place.
    buffer_.MoveCaretTo(buffer_.caret(), false);
    UpdateLabel();
    onEndEdit.Invoke(buffer_.text());
}

void InputField::OnDisabled() {
    DeactivateInputField();
    Selectable::OnDisabled();
}

void InputField::OnDestroyed() {
    // Releases the text focus without raising onEndEdit, unlike OnDisabled.
    TextInputFocus::Blur(this);
}

void InputField::SetComposition(std::string composition, int cursor) {
    if (!focused_ || readOnly) return;
    composition_ = std::move(composition);
    // The cursor counts code points within the composition, so 5 in a three-character composition
    // becomes 3.
    compositionCursor_ = std::clamp(cursor, 0, Codepoints(composition_));
    blinkStart_ = Now();
    UpdateLabel();
}

void InputField::OnSelect(const BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(const BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnSubmit(const BaseEventData&) {
    if (IsActive() && IsInteractable() && !focused_) ActivateInputField();
}

void InputField::OnPointerDown(const PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Read before the base call, because the press can select the field and so focus it.
    bool hadFocus = focused_;
    Selectable::OnPointerDown(eventData);
    // A first press focuses with everything selected; later ones place the caret.
    if (hadFocus && focused_) {
        buffer_.MoveCaretTo(CharacterIndexAt(eventData.position), false);
        blinkStart_ = Now();
    }
}

void InputField::OnPointerClick(const PointerEventData& eventData) {
    if (eventData.button == PointerEventData::InputButton::Left) ActivateInputField();
}

void InputField::OnBeginDrag(const PointerEventData& eventData) {
    dragging_ = focused_ && eventData.button == PointerEventData::InputButton::Left;
}

void InputField::OnDrag(const PointerEventData& eventData) {
    if (!dragging_ || !focused_) return;
    // Passing true leaves the anchor where the press put it, so the selection grows from there to
    // the pointer.
    buffer_.MoveCaretTo(CharacterIndexAt(eventData.position), true);
    blinkStart_ = Now();
}

void InputField::OnEndDrag(const PointerEventData&) {
    dragging_ = false;
}

// One key repeats at a time: a newly pressed key takes over repeatKey_, and an older key still
// held stops repeating.
bool InputField::RepeatingKeyDown(KeyCode key) {
    const Input& in = sceneObject().world().input();
    if (in.KeyPressed(key)) {
        repeatKey_ = key;
        repeatAt_ = Now() + kRepeatDelay;
        return true;
    }
    if (repeatKey_ == key && in.KeyHeld(key) && Now() >= repeatAt_) {
        // Steps from the due time, not from now, to keep an even rate at uneven frame times. The
        // lower bound limits catching up: after a one-second stall the next repeat is due one
        // interval in the past, not thirty.
        repeatAt_ = std::max(repeatAt_ + kRepeatInterval, Now() - kRepeatInterval);
        return true;
    }
    return false;
}

// Returns whether the text was edited. Caret and selection moves are not reported;
// OnUpdateSelected finds those by comparing positions.
bool InputField::ProcessKeys() {
    const Input& in = sceneObject().world().input();
    if (repeatKey_ != KeyCode::None && !in.KeyHeld(repeatKey_)) repeatKey_ = KeyCode::None;
    bool shift = in.KeyHeld(KeyCode::LeftShift) || in.KeyHeld(KeyCode::RightShift);
    bool ctrl = in.KeyHeld(KeyCode::LeftControl) || in.KeyHeld(KeyCode::RightControl);
    bool changed = false;

    if (ctrl && in.KeyPressed(KeyCode::A)) buffer_.SelectAll();
    if (ctrl && in.KeyPressed(KeyCode::C) && contentType != ContentType::Password && buffer_.hasSelection())
        UiClipboard::Set(buffer_.selectedText());
    // A read-only field still copies here but keeps its text. A password field is left out of both
    // copy and cut, so its text does not go to the clipboard.
    if (ctrl && in.KeyPressed(KeyCode::X) && buffer_.hasSelection() && contentType != ContentType::Password) {
        UiClipboard::Set(buffer_.selectedText());
        if (!readOnly) changed |= buffer_.DeleteSelection();
    }
    if (ctrl && in.KeyPressed(KeyCode::V) && !readOnly) {
        std::string pasted = UiClipboard::Get();
        // One line: a pasted line break ends the paste.
        pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
        changed |= buffer_.Insert(pasted, validation(), characterLimit) > 0;
    }
    if (RepeatingKeyDown(KeyCode::Backspace) && !readOnly) changed |= buffer_.Backspace();
    if (RepeatingKeyDown(KeyCode::Delete) && !readOnly) changed |= buffer_.Delete();
    if (RepeatingKeyDown(KeyCode::LeftArrow)) buffer_.MoveLeft(shift);
    if (RepeatingKeyDown(KeyCode::RightArrow)) buffer_.MoveRight(shift);
    // With a single line, Up and Down act as Home and End; holding shift extends the selection.
    if (in.KeyPressed(KeyCode::Home) || in.KeyPressed(KeyCode::UpArrow)) buffer_.MoveCaretTo(0, shift);
    if (in.KeyPressed(KeyCode::End) || in.KeyPressed(KeyCode::DownArrow))
        buffer_.MoveCaretTo(buffer_.length(), shift);

    // Committed text; the control characters Backspace and Return add are handled as keys.
    const std::string& typed = in.typedText();
    if (!typed.empty()) {
        // Committed text takes the place of the composition, which must go first or both would be
        // displayed.
        composition_.clear();
        // Text arriving with control held is dropped, so a shortcut such as Ctrl+V does not also
        // type its letter.
        if (!readOnly && !ctrl && buffer_.Insert(typed, validation(), characterLimit) > 0) changed = true;
    }
    return changed;
}

void InputField::OnUpdateSelected(const BaseEventData& eventData) {
    if (!focused_) return;
    eventData.Use();
    std::string old = buffer_.text();
    int caret = buffer_.caret(), anchor = buffer_.anchor();
    // The text is compared as well, because edits can cancel out: pasting "ab" over a selected
    // "ab" counts as an edit but raises no onValueChanged.
    if (ProcessKeys() && buffer_.text() != old) Changed();
    // Restarting the blink keeps the caret visible while it moves.
    if (buffer_.caret() != caret || buffer_.anchor() != anchor) blinkStart_ = Now();
    UpdateLabel();

    const Input& in = sceneObject().world().input();
    // Tested after ProcessKeys, so text typed in the same frame is part of what Escape rolls back
    // or Return submits.
    if (in.KeyPressed(KeyCode::Escape)) {
        wasCanceled_ = true;
        DeactivateInputField();
    } else if (in.KeyPressed(KeyCode::Return) || in.KeyPressed(KeyCode::KeypadEnter)) {
        DeactivateInputField();
    }
}

// Fills xs with one more entry than there are displayed characters, in the text component's local
// space; returns false without a text component. With half-em letters at size 20, "abc" gives 0,
// 10, 20, 30, and right-aligned in a rectangle from 0 to 100 it becomes 70, 80, 90, 100.
bool InputField::Layout(std::vector<float>& xs, Rect& line) {
    Text* t = textComponent.get();
    if (!t) return false;
    std::string shown = displayText();
    const TextMeasurer& m = TextMeasurer::Current();
    float size = static_cast<float>(t->fontSize);
    xs.clear();
    xs.push_back(0);
    for (size_t i = 0; i < shown.size();) {
        NextCodepoint(shown, i);
        // Measures the whole prefix each time, which takes in any effect neighbouring characters
        // have on the width.
        xs.push_back(m.Width(std::string_view(shown).substr(0, i), size, t->bold(), t->italic(), t->font));
    }
    Rect r = t->rectTransform().rect();
    float total = xs.back();
    float x0 = r.x;
    int h = HorizontalPart(static_cast<TextAlignment>(t->alignment));
    if (h == 1) x0 = r.x + (r.width - total) / 2;
    if (h == 2) x0 = r.xMax() - total;
    for (float& x : xs) x += x0;
    float height = m.LineHeight(size);
    int v = VerticalPart(static_cast<TextAlignment>(t->alignment));
    // Local y points up, so top alignment starts one line height below yMax and bottom alignment
    // starts at r.y.
    float y = v == 0 ? r.yMax() - height : v == 1 ? r.y + (r.height - height) / 2 : r.y;
    line = {x0, y, total, height};
    return true;
}

int InputField::CharacterIndexAt(Vec2 screenPoint) {
    std::vector<float> xs;
    Rect line;
    Text* t = textComponent.get();
    Vec2 local;
    // Layout comes first because it fails on a missing text component, before t is used.
    if (!Layout(xs, line) || !t->rectTransform().ScreenPointToLocalPointInRectangle(screenPoint, local))
        return 0;
    // Picks the nearest position; the strict comparison keeps the left one on a tie, so x 5
    // between 0 and 10 gives 0.
    int best = 0;
    for (int i = 1; i < static_cast<int>(xs.size()); ++i)
        if (std::fabs(xs[static_cast<size_t>(i)] - local.x) <
            std::fabs(xs[static_cast<size_t>(best)] - local.x))
            best = i;
    // With a composition shown, positions inside or after it map back onto the text.
    int compLen = Codepoints(composition_);
    // With "abcd", caret 2 and three composed characters, position 6 maps to 3, while position 4
    // lies inside the composition and maps to the caret, 2.
    if (compLen > 0 && best > buffer_.caret()) best = std::max(buffer_.caret(), best - compLen);
    return std::min(best, buffer_.length());
}

Rect InputField::caretScreenRect() {
    std::vector<float> xs;
    Rect line;
    if (!Layout(xs, line)) return {};
    int at = buffer_.caret() + (composition_.empty() ? 0 : compositionCursor_);
    // Clamped to the laid-out positions, so the index stays within xs.
    float x = xs[static_cast<size_t>(std::clamp(at, 0, static_cast<int>(xs.size()) - 1))];
    ScreenQuad q;
    if (!ScreenQuad::Of(textComponent->rectTransform(), {x, line.y, caretWidth, line.height}, q)) return {};
    return q.Bounds();
}

bool InputField::CaretVisible() const {
    if (caretBlinkRate <= 0) return true;
    double period = 1.0 / caretBlinkRate;
    // Visible for the first half of each period: at rate 2 that is 0.25 seconds on, 0.25 off.
    // Resetting blinkStart_ therefore shows the caret at once.
    return std::fmod(Now() - blinkStart_, period) < period / 2;
}

// Uses textComponent unchecked, so callers run Layout first and stop if it fails.
void InputField::Quad(UiDrawContext& ctx, Rect local, Color color) {
    ScreenQuad q;
    if (!ScreenQuad::Of(textComponent->rectTransform(), local, q)) return;
    DrawQuad d;
    q.FillDrawQuad(d);
    d.color = color;
    ctx.list.AddQuad(d);
}

void InputField::DrawBeforeChildren(UiDrawContext& ctx) {
    if (!focused_ || !buffer_.hasSelection()) return;
    std::vector<float> xs;
    Rect line;
    if (!Layout(xs, line)) return;
    int compLen = Codepoints(composition_);
    // Positions after the caret move right by the composition's length. With caret 1, anchor 3 and
    // two composed characters, the band runs from xs[1] to xs[5] and covers the composition too.
    auto shown = [&](int i) { return static_cast<size_t>(i > buffer_.caret() ? i + compLen : i); };
    float a = xs[shown(buffer_.selectionStart())], b = xs[shown(buffer_.selectionEnd())];
    Quad(ctx, {a, line.y, b - a, line.height}, selectionColor);
}

void InputField::DrawAfterChildren(UiDrawContext& ctx) {
    if (!focused_) return;
    std::vector<float> xs;
    Rect line;
    if (!Layout(xs, line)) return;
    if (!composition_.empty()) {
        // Underline the text being composed.
        size_t from = static_cast<size_t>(buffer_.caret());
        size_t to = from + static_cast<size_t>(Codepoints(composition_));
        // line.y is the bottom of the line; the underline is at least one unit thick even with a
        // thinner caret.
        Quad(ctx, {xs[from], line.y, xs[to] - xs[from], std::max(1.f, caretWidth)}, caretColor);
    }
    // A selection replaces the caret, so the two are not drawn together.
    if (buffer_.hasSelection() || !CaretVisible()) return;
    int at = buffer_.caret() + (composition_.empty() ? 0 : compositionCursor_);
    Quad(ctx, {xs[static_cast<size_t>(at)], line.y, caretWidth, line.height}, caretColor);
}

}  // namespace engine

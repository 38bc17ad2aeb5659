/*
 * Edits a line of UTF-8 whose positions are code point indices, while the string itself is cut and
 * joined at byte offsets. ByteOffset translates between the two by walking from the start. Typing,
 * pasting and filtering all go through the single code point Insert, except that Filtered passes
 * unrestricted text straight to SetText. Deletions all end in DeleteSelection, and length_ must be
 * kept in step with text_ because caret and anchor are clamped to it.
 */
#include "engine/ui/TextEditBuffer.h"

#include <algorithm>

#include "engine/text/Utf8.h"

namespace engine {

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode range have no UTF-8 form, so the replacement
    // character is written instead.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // The lead byte holds the top bits and each following byte six more: U+00E9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int TextEditBuffer::CountCodepoints(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++n) NextCodepoint(s, i);
    return n;
}

// Costs a walk over the text before the index. In "aéb" index 2 is byte 3, and an index past the
// end gives the size in bytes.
size_t TextEditBuffer::ByteOffset(int index) const {
    size_t i = 0;
    for (int n = 0; n < index && i < text_.size(); ++n) NextCodepoint(text_, i);
    return i;
}

void TextEditBuffer::SetText(std::string text) {
    text_ = std::move(text);
    // The new length must be known before the caret and anchor are clamped to it.
    length_ = CountCodepoints(text_);
    caret_ = std::min(caret_, length_);
    anchor_ = std::min(anchor_, length_);
}

std::string TextEditBuffer::selectedText() const {
    size_t a = ByteOffset(selectionStart()), b = ByteOffset(selectionEnd());
    return text_.substr(a, b - a);
}

// The view points into text_, so it is valid only until the next edit.
std::string_view TextEditBuffer::Prefix(int index) const {
    return std::string_view(text_).substr(0, ByteOffset(std::clamp(index, 0, length_)));
}

void TextEditBuffer::MoveCaretTo(int index, bool extend) {
    caret_ = std::clamp(index, 0, length_);
    if (!extend) anchor_ = caret_;
}

void TextEditBuffer::SetSelection(int anchor, int caret) {
    anchor_ = std::clamp(anchor, 0, length_);
    caret_ = std::clamp(caret, 0, length_);
}

void TextEditBuffer::SelectAll() {
    anchor_ = 0;
    caret_ = length_;
}

void TextEditBuffer::MoveLeft(bool extend) {
    if (hasSelection() && !extend)
        MoveCaretTo(selectionStart(), false);
    else
        MoveCaretTo(caret_ - 1, extend);
}

void TextEditBuffer::MoveRight(bool extend) {
    if (hasSelection() && !extend)
        MoveCaretTo(selectionEnd(), false);
    else
        MoveCaretTo(caret_ + 1, extend);
}

bool TextEditBuffer::DeleteSelection() {
    if (!hasSelection()) return false;
    int start = selectionStart();
    // Both offsets are taken before the erase, since they are found by walking the text as it
    // still stands.
    size_t a = ByteOffset(start), b = ByteOffset(selectionEnd());
    text_.erase(a, b - a);
    length_ = CountCodepoints(text_);
    caret_ = anchor_ = start;
    return true;
}

bool TextEditBuffer::Backspace() {
    if (DeleteSelection()) return true;
    if (caret_ == 0) return false;
    // Selecting the one code point before the caret lets DeleteSelection do the removal and place
    // the caret.
    anchor_ = caret_ - 1;
    return DeleteSelection();
}

bool TextEditBuffer::Delete() {
    if (DeleteSelection()) return true;
    if (caret_ >= length_) return false;
    anchor_ = caret_ + 1;
    return DeleteSelection();
}

bool TextEditBuffer::Accepts(char32_t c, Validation rule) const {
    // Control characters are refused under every rule, so line breaks and tabs in pasted text are
    // dropped.
    if (c < 0x20 || c == 0x7F) return false;
    if (rule == Validation::None) return true;
    int pos = selectionStart();
    bool leadingMinus = !text_.empty() && text_[0] == '-';
    bool beforeMinus = pos == 0 && leadingMinus;
    bool minusSelected = leadingMinus && ((caret_ == 0 && anchor_ > 0) || (anchor_ == 0 && caret_ > 0));
    bool selectionAtStart = caret_ == 0 || anchor_ == 0;
    // Nothing may go in front of a minus that stays: in "-5" a digit is refused at index 0 but
    // accepted at index 1.
    if (beforeMinus && !minusSelected) return false;
    if (c >= '0' && c <= '9') return true;
    if (c == '-' && (pos == 0 || selectionAtStart)) return true;
    if (c == '.' && rule == Validation::Decimal) {
        // One point at most, not counting one that the selection is about to replace.
        std::string rest = text_;
        size_t a = ByteOffset(selectionStart()), b = ByteOffset(selectionEnd());
        // With ".5" selected in "1.5" the rest is "1", so a new point is accepted.
        rest.erase(a, b - a);
        return rest.find('.') == std::string::npos;
    }
    return false;
}

bool TextEditBuffer::Insert(char32_t c, Validation rule, int characterLimit) {
    // Checked before the selection is removed, so a character the rule refuses leaves the text as
    // it was.
    if (!Accepts(c, rule)) return false;
    DeleteSelection();
    // Checking the limit after the deletion lets a full field be typed over: with a limit of 5 and
    // two of five code points selected, three remain and there is room.
    if (characterLimit > 0 && length_ >= characterLimit) return false;
    std::string encoded;
    AppendUtf8(encoded, c);
    text_.insert(ByteOffset(caret_), encoded);
    ++length_;
    anchor_ = ++caret_;
    return true;
}

int TextEditBuffer::Insert(std::string_view utf8, Validation rule, int characterLimit) {
    int inserted = 0;
    // A refused code point is skipped and the rest still tried: "1a2" under Integer inserts "12"
    // and returns 2. The first accepted one replaces the selection.
    for (size_t i = 0; i < utf8.size();)
        if (Insert(NextCodepoint(utf8, i), rule, characterLimit)) ++inserted;
    return inserted;
}

std::string TextEditBuffer::Filtered(std::string_view text, Validation rule, int characterLimit) {
    TextEditBuffer b;
    if (rule == Validation::None) {
        // Plain text keeps what it was given (even control characters), only cut to the limit.
        b.SetText(std::string(text));
        // The cut counts code points, so it does not split a character. The result is copied
        // because the prefix points into the local buffer.
        if (characterLimit > 0 && b.length() > characterLimit) return std::string(b.Prefix(characterLimit));
        return b.text();
    }
    b.MoveCaretTo(0, false);
    // Replaying the text as typing applies the rules in context: under Decimal "1.2.3" becomes
    // "1.23", and "--5" becomes "-5".
    b.Insert(text, rule, characterLimit);
    return b.text();
}

}  // namespace engine

#pragma once

#include <string>
#include <string_view>

namespace engine {

// One line of UTF-8 text being edited, addressed by code point: a caret (the moving end of the
// selection) and an anchor (its fixed end), insertion that a content rule and a length limit may
// refuse, and deletion. A malformed byte counts as one code point, so any text can be edited.
class TextEditBuffer {
public:
    enum class Validation { None, Integer, Decimal };

    const std::string& text() const { return text_; }
    // Replaces the text; caret and anchor are clamped to it.
    void SetText(std::string text);
    int length() const { return length_; }

    int caret() const { return caret_; }
    int anchor() const { return anchor_; }
    bool hasSelection() const { return caret_ != anchor_; }
    int selectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    int selectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string selectedText() const;
    // The text before code point `index`.
    std::string_view Prefix(int index) const;

    // Without extend the selection collapses to `index`.
    void MoveCaretTo(int index, bool extend);
    void SetSelection(int anchor, int caret);
    void SelectAll();
    // A selection collapses to its left (right) end unless extending; else one code point.
    void MoveLeft(bool extend);
    void MoveRight(bool extend);

    // Each returns whether the text changed.
    bool DeleteSelection();
    bool Backspace();
    bool Delete();
    // Replaces the selection with the code point if `rule` accepts it here and the limit
    // (0: none) leaves room after the selection is removed.
    bool Insert(char32_t c, Validation rule, int characterLimit);
    // Inserts code points one by one under the same rules; returns how many went in.
    int Insert(std::string_view utf8, Validation rule, int characterLimit);

    // Whether `rule` lets `c` in at the caret with the current selection: digits, a leading
    // minus (not before an existing one unless it is selected), and one decimal point.
    bool Accepts(char32_t c, Validation rule) const;
    // `text` with what `rule` would refuse removed and cut to the limit.
    static std::string Filtered(std::string_view text, Validation rule, int characterLimit);

private:
    size_t ByteOffset(int index) const;
    static int CountCodepoints(std::string_view s);

    std::string text_;
    int length_ = 0;
    int caret_ = 0;
    int anchor_ = 0;
};

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace engine

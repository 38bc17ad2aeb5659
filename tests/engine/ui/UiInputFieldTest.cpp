/*
 * Drives an input field through queued mouse, key and text events and checks what a user and a
 * listener would see: text, caret, selection, callbacks, clipboard and draw commands. The
 * fixture's helpers queue events and then step the world, because queued input has no effect until
 * a frame consumes it. Tests that type must click the field first, since text sent without focus
 * is dropped. Two listeners append to the change and end-of-edit logs, so a test compares a whole
 * sequence of reports and clears the log when earlier ones don't matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEditBuffer.h"
#include "engine/ui/TextInputFocus.h"
#include "engine/ui/UiClipboard.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/WidgetFactory.h"

using namespace engine;

namespace {

// The key repeat test counts frames against this step, so 20 frames are 0.4 s there; another value
// shifts which frames fall inside the repeat delay.
constexpr float kDt = 0.02f;

// A 300 x 40 field centred on the screen; its text starts at x 500 and, at font size 20 with the
// headless measurer, each Latin letter is 10 pixels wide.
class UiInputFieldTest : public ::testing::Test {
protected:
    // The canvas already exists when this body runs, so the closing step is what lays it out for
    // the reported window. At 1280 x 720 the canvas scale is 1 and the field covers x 490 to 790
    // and y 340 to 380 on screen, which the click coordinates in the tests rely on.
    UiInputFieldTest() {
        world.platform().screen().ReportWindow(1280, 720, FullScreenMode::Windowed);
        field = &WidgetFactory::CreateInputField(canvas.transform(), "Field", {}, {300, 40});
        field->textComponent->fontSize = 20;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        world.Step(kDt);
    }
    void Frame() { world.Step(kDt); }
    // The move is queued before the button in the same frame, so the press lands at p and not at
    // the previous pointer position.
    void Press(Vec2 p) {
        world.input().QueueMouseMove(p);
        world.input().QueueMouseButton(0, true);
        Frame();
    }
    void Release() {
        world.input().QueueMouseButton(0, false);
        Frame();
    }
    void Click(Vec2 p) {
        Press(p);
        Release();
    }
    void Type(const std::string& s) {
        world.input().QueueText(s);
        Frame();
    }
    // Shift goes down before the key and up after it, so the key is read with shift held. The
    // second frame consumes the release, which lets the next call with the same key count as a new
    // press.
    void Key(KeyCode k, bool shift = false) {
        if (shift) world.input().QueueKey(KeyCode::LeftShift, true);
        world.input().QueueKey(k, true);
        Frame();
        world.input().QueueKey(k, false);
        if (shift) world.input().QueueKey(KeyCode::LeftShift, false);
        Frame();
    }
    // Clicks the middle of the field, which also selects whatever text it holds. A failed ASSERT
    // returns from this helper and not from the test that called it.
    void Focus() {
        Click({640, 360});
        ASSERT_TRUE(field->isFocused());
    }

    // Declared before the world: tearing the world down ends the edit, which reports here.
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    // Members are initialised in declaration order, so the world must stand above the event system
    // and the canvas that are created in it.
    World world;
    EventSystem& events = WidgetFactory::CreateEventSystem(world);
    Canvas& canvas = WidgetFactory::CreateCanvas(world, "Canvas", {1280, 720}, 0.f);
    InputField* field = nullptr;
};

TEST_F(UiInputFieldTest, TypingWhileFocused) {
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Focus();
    Type("ab");
    Type("c你");
    EXPECT_EQ(field->text(), "abc你");
    // Positions count code points, not bytes: the text is 6 bytes long in UTF-8 but the caret
    // stands at 4.
    EXPECT_EQ(field->caretPosition(), 4);
    // One report per text event, carrying the whole text after the edit. The text typed before
    // focus left no entry.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc你"}));
    EXPECT_EQ(field->textComponent->text, "abc你");
    EXPECT_FALSE(field->placeholder->enabled());
    // Backspace and Return reach the field as keys; their control characters are not typed.
    Type("\b\n");
    EXPECT_EQ(field->text(), "abc你");
}

TEST_F(UiInputFieldTest, FocusSelectsAllSoTypingReplacesTheText) {
    field->SetText("old");
    changes.clear();
    Focus();
    EXPECT_EQ(field->selectedText(), "old");
    Type("new");
    EXPECT_EQ(field->text(), "new");
}

TEST_F(UiInputFieldTest, CaretMovementAndInsertion) {
    Focus();
    Type("abcd");
    Key(KeyCode::LeftArrow);
    Key(KeyCode::LeftArrow);
    // Two steps back from 4 leave the caret between "ab" and "cd", which is where the X goes in.
    EXPECT_EQ(field->caretPosition(), 2);
    Type("X");
    EXPECT_EQ(field->text(), "abXcd");
    Key(KeyCode::Home);
    Type("<");
    Key(KeyCode::End);
    Type(">");
    EXPECT_EQ(field->text(), "<abXcd>");
    Key(KeyCode::RightArrow);  // at the end already
    EXPECT_EQ(field->caretPosition(), 7);
}

TEST_F(UiInputFieldTest, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    Focus();
    Type("hello");
    // The anchor stays at 5 while the moving end goes to 4 and then 3, so "lo" is selected and the
    // typed text takes its place.
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::LeftArrow, true);
    EXPECT_EQ(field->selectedText(), "lo");
    Type("p!");
    EXPECT_EQ(field->text(), "help!");
    // Ctrl+A then Delete clears it all.
    world.input().QueueKey(KeyCode::LeftControl, true);
    world.input().QueueKey(KeyCode::A, true);
    Frame();
    world.input().QueueKey(KeyCode::A, false);
    world.input().QueueKey(KeyCode::LeftControl, false);
    Frame();
    EXPECT_EQ(field->selectedText(), "help!");
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "");
}

TEST_F(UiInputFieldTest, BackspaceAndDeleteAtTheEnds) {
    Focus();
    Type("ab");
    Key(KeyCode::Home);
    // Drops the report for typing "ab", so the log compared at the end holds just the edits made
    // from here on.
    changes.clear();
    Key(KeyCode::Backspace);  // nothing before the caret
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(changes.empty());
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "b");
    Key(KeyCode::End);
    Key(KeyCode::Delete);  // nothing after it
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "");
    // Four key presses give two reports: the ones with nothing to remove are silent. Delete at the
    // start leaves "b", and Backspace at the end leaves the empty string.
    EXPECT_EQ(changes, (std::vector<std::string>{"b", ""}));
}

TEST_F(UiInputFieldTest, HeldBackspaceRepeats) {
    Focus();
    Type("abcdefghij");
    // Queued directly, since Key would release the button again and no repeat could start.
    world.input().QueueKey(KeyCode::Backspace, true);
    Frame();
    EXPECT_EQ(field->text(), "abcdefghi");
    for (int i = 0; i < 20; ++i) Frame();  // inside the repeat delay
    EXPECT_EQ(field->text(), "abcdefghi");
    // Now 30 frames, or 0.6 s, after the press. The check asks for at least one repeated deletion
    // and leaves the repeat rate open.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_LT(field->text().size(), 9u);
}

TEST_F(UiInputFieldTest, CharacterLimitCountsCodePoints) {
    field->characterLimit = 5;
    Focus();
    // The first five code points fit, 9 bytes in UTF-8, and "def" is dropped. A limit counted in
    // bytes would cut the text earlier.
    Type("ab你好cdef");
    EXPECT_EQ(field->text(), "ab你好c");
    // A full field still takes a character that replaces a selection.
    Key(KeyCode::LeftArrow, true);
    Type("Z");
    EXPECT_EQ(field->text(), "ab你好Z");
    // Text set by code is cut to the limit as well, not just typed text.
    field->SetText("0123456789");
    EXPECT_EQ(field->text(), "01234");
}

// The typed string goes into an empty field as a single text event; expected is what the filter
// lets through.
struct ValidationCase {
    InputField::ContentType type;
    const char* typed;
    const char* expected;
};

class UiInputFieldValidationTest : public UiInputFieldTest,
                                   public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(UiInputFieldValidationTest, ContentTypeFiltersTypedText) {
    field->contentType = GetParam().type;
    Focus();
    Type(GetParam().typed);
    EXPECT_EQ(field->text(), GetParam().expected);
}

// Rejected characters are skipped one at a time and the rest is kept. "12a-3b" loses both letters
// and the minus, which would not stand at the start, and gives "123"; "1.2.3" keeps its first
// point and gives "1.23".
INSTANTIATE_TEST_SUITE_P(
    Types, UiInputFieldValidationTest,
    ::testing::Values(ValidationCase{InputField::ContentType::IntegerNumber, "12a-3b", "123"},
                      ValidationCase{InputField::ContentType::IntegerNumber, "-12", "-12"},
                      ValidationCase{InputField::ContentType::IntegerNumber, "1.5", "15"},
                      ValidationCase{InputField::ContentType::DecimalNumber, "1.2.3", "1.23"},
                      ValidationCase{InputField::ContentType::DecimalNumber, "-0.5x", "-0.5"},
                      ValidationCase{InputField::ContentType::Standard, "a-1.b", "a-1.b"}));

TEST_F(UiInputFieldTest, IntegerMinusOnlyAtTheStart) {
    field->contentType = InputField::ContentType::IntegerNumber;
    Focus();
    Type("12");
    Key(KeyCode::Home);
    Type("-");
    EXPECT_EQ(field->text(), "-12");
    Key(KeyCode::End);
    Type("-");  // not after the start
    Key(KeyCode::Home);
    // The caret is at 0 here. A second minus is refused, and so is the 5, because it would push
    // the existing minus away from the start.
    Type("-");  // not before an existing minus
    Type("5");  // nor a digit
    EXPECT_EQ(field->text(), "-12");
    // Replacing a selection that holds the minus may bring a new one.
    Key(KeyCode::RightArrow, true);
    Type("-");
    EXPECT_EQ(field->text(), "-12");
    Key(KeyCode::Home);
    Key(KeyCode::RightArrow, true);
    // With the minus selected a digit may go first, so "-12" becomes "712".
    Type("7");
    EXPECT_EQ(field->text(), "712");
    // SetText passes through the same filter: the x and the inner minus are dropped.
    field->SetText("4x-2");
    EXPECT_EQ(field->text(), "42");
}

TEST_F(UiInputFieldTest, CompositionIsShownButNotCommittedUntilTextArrives) {
    Focus();
    Type("a");
    // The composition reaches the focused field at once, without a frame, and shows up in
    // displayText but not in text. The text component is checked after a frame has run.
    TextInputFocus::SetComposition("ni", 2);
    EXPECT_EQ(field->text(), "a");
    EXPECT_EQ(field->compositionString(), "ni");
    EXPECT_EQ(field->displayText(), "ani");
    Frame();
    EXPECT_EQ(field->textComponent->text, "ani");
    EXPECT_EQ(changes, (std::vector<std::string>{"a"}));
    // The caret sits after the composed part: 3 letters from the text's start.
    EXPECT_NEAR(field->caretScreenRect().x, 530, 1e-3f);
    // Committed text takes the place of the composition, which empties without a separate call to
    // clear it.
    Type("你");
    EXPECT_EQ(field->text(), "a你");
    EXPECT_EQ(field->compositionString(), "");
    EXPECT_EQ(field->textComponent->text, "a你");
    // Unfocused fields take no composition.
    field->DeactivateInputField();
    TextInputFocus::SetComposition("x", 1);
    EXPECT_EQ(field->displayText(), "a你");
}

TEST_F(UiInputFieldTest, TextInputIsWantedOnlyWhileAFieldHasFocus) {
    EXPECT_FALSE(TextInputFocus::wantsTextInput());
    Focus();
    EXPECT_TRUE(TextInputFocus::wantsTextInput());
    EXPECT_EQ(TextInputFocus::focused(), field);
    Rect caret = TextInputFocus::caretRect();
    EXPECT_GT(caret.height, 0);
    // The bounds are the field's own edges on screen, 360 - 20 and 360 + 20, so the reported caret
    // must lie inside the field.
    EXPECT_GE(caret.y, 340);
    EXPECT_LE(caret.yMax(), 380);
    Type("x");
    // This point lies outside the field, whose left edge is at x 490. Losing focus this way ends
    // the edit and reports the text.
    Click({100, 100});  // focus lost
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TextInputFocus::wantsTextInput());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
    EXPECT_EQ(TextInputFocus::caretRect(), Rect{});
}

TEST_F(UiInputFieldTest, ReturnEndsTheEditAndEscapeRestoresTheText) {
    field->SetText("keep");
    Focus();
    Type("changed");
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"changed"}));
    // Still selected: Submit focuses it again instead of submitting anything else.
    EXPECT_EQ(events.currentSelectedObject(), &field->sceneObject());
    Key(KeyCode::Return);
    EXPECT_TRUE(field->isFocused());
    Type("oops");
    // Escape goes back to the text this second edit began with, "changed", and not to the "keep"
    // from before the first one.
    Key(KeyCode::Escape);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "changed");
    EXPECT_EQ(ends.back(), "changed");
}

TEST_F(UiInputFieldTest, PressPlacesTheCaretAndDragSelects) {
    field->SetText("abcdefgh");
    Focus();  // the first click selects everything
    EXPECT_EQ(field->selectedText(), "abcdefgh");
    // 21 pixels into the text lies between the boundaries at 20 and 30 and is nearer to 20. On a
    // field that already has focus, a click places the caret and drops the selection.
    Click({500 + 21, 360});  // nearest boundary: after "ab"
    EXPECT_EQ(field->caretPosition(), 2);
    EXPECT_EQ(field->selectedText(), "");
    // The press fixes the anchor at boundary 1. The moves then carry the other end to 3 (34 rounds
    // to 30) and to 5 (52 rounds to 50), giving the four letters from 1 to 5.
    Press({500 + 10, 360});
    world.input().QueueMouseMove({500 + 34, 360});
    Frame();
    world.input().QueueMouseMove({500 + 52, 360});
    Frame();
    Release();
    EXPECT_EQ(field->selectionAnchorPosition(), 1);
    EXPECT_EQ(field->selectionFocusPosition(), 5);
    EXPECT_EQ(field->selectedText(), "bcde");
}

TEST_F(UiInputFieldTest, CopyCutAndPasteThroughTheClipboard) {
    Focus();
    Type("one two");
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::LeftArrow, true);
    Key(KeyCode::LeftArrow, true);
    // Works like Key with left control held in place of shift: one frame for the press and one for
    // the release.
    auto ctrl = [&](KeyCode k) {
        world.input().QueueKey(KeyCode::LeftControl, true);
        world.input().QueueKey(k, true);
        Frame();
        world.input().QueueKey(k, false);
        world.input().QueueKey(KeyCode::LeftControl, false);
        Frame();
    };
    ctrl(KeyCode::X);
    EXPECT_EQ(field->text(), "one ");
    EXPECT_EQ(UiClipboard::Get(), "two");
    Key(KeyCode::Home);
    // The caret is at 0 with nothing selected, so the cut word is inserted in front of what
    // remained.
    ctrl(KeyCode::V);
    EXPECT_EQ(field->text(), "twoone ");
}

TEST_F(UiInputFieldTest, DrawsSelectionBehindAndCaretOverTheText) {
    Focus();
    Type("abc");
    DrawList list;
    UiSystem::BuildDrawList(world, list);
    // Background, then the text, then the caret (2 quads and a text in that order).
    std::vector<DrawCommand::Kind> kinds;
    for (const DrawCommand& c : list.commands()) kinds.push_back(c.kind);
    ASSERT_EQ(kinds, (std::vector<DrawCommand::Kind>{DrawCommand::Kind::Quad, DrawCommand::Kind::Text,
                                                     DrawCommand::Kind::Quad}));
    // Quads are indexed apart from the command list: the caret is the third command but the second
    // quad. It stands after three letters, at 500 + 30.
    EXPECT_NEAR(list.quads()[1].rect.x, 530, 1e-3f);

    // Selecting the "c" puts a 10 pixel quad at 520 ahead of the text command, so the letters are
    // drawn over it. Three commands in total also mean that no caret is drawn while there is a
    // selection.
    Key(KeyCode::LeftArrow, true);
    list.Clear();
    UiSystem::BuildDrawList(world, list);
    kinds.clear();
    for (const DrawCommand& c : list.commands()) kinds.push_back(c.kind);
    ASSERT_EQ(kinds, (std::vector<DrawCommand::Kind>{DrawCommand::Kind::Quad, DrawCommand::Kind::Quad,
                                                     DrawCommand::Kind::Text}));
    EXPECT_NEAR(list.quads()[1].rect.x, 520, 1e-3f);
    EXPECT_NEAR(list.quads()[1].rect.width, 10, 1e-3f);
}

TEST_F(UiInputFieldTest, PasswordShowsAMask) {
    field->contentType = InputField::ContentType::Password;
    Focus();
    Type("pässword");
    EXPECT_EQ(field->text(), "pässword");
    // One star per code point: the word is 9 bytes long because of the ä but shows 8 stars.
    EXPECT_EQ(field->textComponent->text, "********");
}

TEST_F(UiInputFieldTest, WideCharactersMoveTheCaretTwiceAsFar) {
    FixedAdvanceMeasurer m;
    // A Latin letter advances by half the font size and a wide character by the full size, so "a你"
    // at size 20 is 10 + 20.
    EXPECT_FLOAT_EQ(m.Width("ab", 20), 20);
    EXPECT_FLOAT_EQ(m.Width("a你", 20), 30);
    EXPECT_FLOAT_EQ(m.Width("カナ", 10), 20);
    Focus();
    Type("a你b");
    EXPECT_NEAR(field->caretScreenRect().x, 500 + 40, 1e-3f);
    Key(KeyCode::LeftArrow);
    EXPECT_NEAR(field->caretScreenRect().x, 500 + 30, 1e-3f);
    // The boundaries around this point are at 10 and 30, since the wide character has none in its
    // middle.
    Click({500 + 12, 360});  // nearer the boundary after "a" than the one after "你"
    EXPECT_EQ(field->caretPosition(), 1);
}

TEST(UiTextEditBufferTest, MalformedBytesAreEditableCodePoints) {
    TextEditBuffer b;
    // The byte 0xff cannot occur in UTF-8, and it counts as one code point of its own. The literal
    // is split because a b right after \xff would be read as part of the hex escape.
    b.SetText(std::string("a\xff") + "b");
    EXPECT_EQ(b.length(), 3);
    b.MoveCaretTo(2, false);
    EXPECT_TRUE(b.Backspace());
    EXPECT_EQ(b.text(), "ab");
    // A limit of 0 means no limit here: both digits come through. With 3, the text is cut after
    // three characters.
    EXPECT_EQ(TextEditBuffer::Filtered("x1y2", TextEditBuffer::Validation::Integer, 0), "12");
    EXPECT_EQ(TextEditBuffer::Filtered("abcdef", TextEditBuffer::Validation::None, 3), "abc");
}

}  // namespace

namespace {

// Game code reads keys through engine::input; a focused field keeps the keyboard from it.
TEST_F(UiInputFieldTest, AFocusedFieldKeepsTheKeyboardFromGameCodeUntilTheNextFrame) {
    // Shows first that the key does reach game code without focus, so the later false results come
    // from the field and not from the key.
    world.input().QueueKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(input::KeyHeld(KeyCode::Space)) << "no field has focus yet";
    world.input().QueueKey(KeyCode::Space, false);
    Focus();

    world.input().QueueKey(KeyCode::Space, true);
    world.input().QueueKey(KeyCode::D, true);
    // The button goes down in the same frame as the keys, to show that the field withholds the
    // keyboard and leaves the mouse alone.
    world.input().QueueMouseButton(1, true);
    Frame();
    EXPECT_FALSE(input::KeyPressed(KeyCode::Space));
    EXPECT_FALSE(input::KeyHeld(KeyCode::D));
    EXPECT_FLOAT_EQ(input::AxisRawValue("Horizontal"), 0.f);
    EXPECT_TRUE(world.input().KeyPressed(KeyCode::Space)) << "the toolkit still reads the key";
    EXPECT_TRUE(input::MouseHeld(1)) << "mouse buttons are not the field's";
    // D is deliberately left down; the checks after Escape need a key that was pressed during the
    // edit and is still held.
    world.input().QueueKey(KeyCode::Space, false);
    world.input().QueueMouseButton(1, false);
    Frame();

    // Escape ends the edit; game code does not see that Escape, only later keys.
    world.input().QueueKey(KeyCode::Escape, true);
    Frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input::KeyPressed(KeyCode::Escape));
    world.input().QueueKey(KeyCode::Escape, false);
    Frame();
    EXPECT_FLOAT_EQ(input::AxisRawValue("Horizontal"), 1.f) << "D is still held";
    EXPECT_TRUE(input::KeyHeld(KeyCode::D));
}

}  // namespace

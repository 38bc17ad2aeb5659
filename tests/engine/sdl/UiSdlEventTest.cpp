#include "WindowTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/sdl/SdlHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/DropdownItem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using namespace wintest;

namespace {

// The demo scene's controls driven the way a player drives them: real SDL events go into SDL's
// queue and whole frames run, so each one travels SDL -> renderer's logical mapping -> SdlApp ->
// Input -> EventSystem -> widget. The window is 1000x700, not 16:9, so the 1920x1080 logical
// view sits between bars and every pointer position has to get through the letterbox.
class UiSdlEventTest : public ::testing::Test {
protected:
    static constexpr int kWindowW = 1000;
    static constexpr int kWindowH = 700;
    static constexpr float kLogicalW = 1920;
    static constexpr float kLogicalH = 1080;

    void Open() {
        RegisterEngineComponents();
        SdlAppConfig cfg = HiddenSoftwareWindow();
        cfg.windowWidth = kWindowW;
        cfg.windowHeight = kWindowH;
        // The full SDL host, not the bare app, so text entry is wired to field focus as in the game.
        if (std::string why = OpenTestHost(world, cfg, host); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(world.LoadSceneNow("EngineDemo")) << "assets/Scenes/EngineDemo.json is missing";
        int w = 0, h = 0;
        SDL_GetWindowSize(app().window(), &w, &h);
        ASSERT_EQ(w, kWindowW) << "the window did not get the asked size";
        ASSERT_EQ(h, kWindowH);
        // Whatever SDL had queued before the scene (window shown, focus) is not part of a test.
        Frames(3);
    }
    void TearDown() override { host.reset(); }

    SdlApp& app() { return host->app(); }

    // ---- the letterbox, both ways ---------------------------------------------------------------
    // Window point of a logical point (origin bottom left) by the letterbox arithmetic: the view
    // is scaled to fit and centred, the rest is bars.
    static SDL_Point LetterboxToWindow(Vec2 logical) {
        float scale = std::min(kWindowW / kLogicalW, kWindowH / kLogicalH);
        float offX = (kWindowW - kLogicalW * scale) / 2, offY = (kWindowH - kLogicalH * scale) / 2;
        return {static_cast<int>(offX + logical.x * scale),
                static_cast<int>(offY + (kLogicalH - logical.y) * scale)};
    }
    // The same through SDL's own mapping, which the events will be undone with.
    SDL_Point ToWindow(Vec2 logical) {
        int x = 0, y = 0;
        SDL_RenderLogicalToWindow(app().sdlRenderer(), logical.x, kLogicalH - logical.y, &x, &y);
        return {x, y};
    }

    // ---- events ---------------------------------------------------------------------------------
    Uint32 windowId() { return SDL_GetWindowID(app().window()); }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << "SDL refused event type " << e.type; }
    void MoveTo(Vec2 logical) {
        SDL_Point p = ToWindow(logical);
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.windowID = windowId();
        e.motion.x = p.x;
        e.motion.y = p.y;
        e.motion.state = held_;
        Push(e);
    }
    void MouseButton(Vec2 logical, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Point p = ToWindow(logical);
        SDL_Event e{};
        e.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = p.x;
        e.button.y = p.y;
        held_ = down ? held_ | SDL_BUTTON(button) : held_ & ~SDL_BUTTON(button);
        Push(e);
    }
    // Hover, press and release, each in a frame of its own.
    void Click(Vec2 logical) {
        MoveTo(logical);
        Frames(1);
        MouseButton(logical, true);
        Frames(1);
        MouseButton(logical, false);
        Frames(1);
    }
    void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        Push(e);
    }
    void Tap(SDL_Keycode key) {
        Key(key, true);
        Frames(1);
        Key(key, false);
        Frames(1);
    }
    // Committed text, as SDL reports it once the IME (or the keyboard) produces it. SDL lets a
    // pushed one through even while text input is off, so the field itself has to refuse it.
    void Type(const char* utf8) {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        e.text.windowID = windowId();
        ASSERT_LT(std::strlen(utf8), sizeof(e.text.text));
        std::strcpy(e.text.text, utf8);
        Push(e);
        Frames(1);
    }
    // Text the IME is still composing, with its cursor.
    void Compose(const char* utf8, int cursor) {
        SDL_Event e{};
        e.edit.type = SDL_TEXTEDITING;
        e.edit.windowID = windowId();
        ASSERT_LT(std::strlen(utf8), sizeof(e.edit.text));
        std::strcpy(e.edit.text, utf8);
        e.edit.start = cursor;
        e.edit.length = 0;
        Push(e);
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host->RunFrame()) << "the frame loop ended";
    }
    // Frames until the toolkit's fades (a tenth of a second) are over for sure.
    void Settle() {
        double until = world.clock().unscaledTime + 0.3;
        for (int i = 0; i < 300 && world.clock().unscaledTime < until; ++i) {
            SDL_Delay(5);
            Frames(1);
        }
        ASSERT_GE(world.clock().unscaledTime, until) << "the clock did not move";
    }

    // ---- scene ----------------------------------------------------------------------------------
    template <class T>
    T& Get(const char* path) {
        return ComponentAt<T>(world, path);
    }
    Rect ScreenRect(const char* path) { return Get<RectTransform>(path).screenRect(); }
    // A point inside a logical rectangle, as fractions of its size.
    static Vec2 At(Rect r, float fx, float fy = 0.5f) { return {r.x + fx * r.width, r.y + fy * r.height}; }

    Frame Capture() {
        Frame f;
        EXPECT_TRUE(app().CaptureFrame(f.px, f.w, f.h));
        return f;
    }
    Rgb Pixel(const Frame& f, Vec2 logical) {
        SDL_Point p = ToWindow(logical);
        return f.at(p.x, p.y);
    }
    // Pixels of a logical rectangle for which `pred` holds.
    int Count(const Frame& f, Rect logical, const std::function<bool(Rgb)>& pred) {
        SDL_Point a = ToWindow({logical.x, logical.yMax()}), b = ToWindow({logical.xMax(), logical.y});
        return f.Count(a.x, a.y, b.x, b.y, pred);
    }

    World world;
    std::unique_ptr<SdlHost> host;
    Uint32 held_ = 0;
};

// Points in the world on the left, in the panel, near both corners and in the middle.
TEST_F(UiSdlEventTest, TheWindowShowsTheGamesIcon) {
    OPEN_OR_SKIP();
    EXPECT_TRUE(host->iconSet()) << "no " << SdlHost::kWindowIcon << " among the game's assets";
}

TEST_F(UiSdlEventTest, PointerArrivesInTheInputModelAtTheLogicalPointAimedAt) {
    OPEN_OR_SKIP();
    for (Vec2 aim : {Vec2{400, 540}, Vec2{1650, 555}, Vec2{3, 4}, Vec2{1915, 1075}, Vec2{960, 540}}) {
        SDL_Point byArithmetic = LetterboxToWindow(aim), bySdl = ToWindow(aim);
        EXPECT_NEAR(bySdl.x, byArithmetic.x, 1) << aim.x << "," << aim.y;
        EXPECT_NEAR(bySdl.y, byArithmetic.y, 1) << aim.x << "," << aim.y;
        MoveTo(aim);
        Frames(1);
        // One window pixel is 1.92 logical pixels here; both mappings round down.
        Vec3 got = world.input().mousePosition();
        EXPECT_NEAR(got.x, aim.x, 4) << "aimed at " << aim.x << "," << aim.y;
        EXPECT_NEAR(got.y, aim.y, 4) << "aimed at " << aim.x << "," << aim.y;
    }
    // The top bar lies above the logical view.
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = kWindowW / 2;
    e.motion.y = 2;
    Push(e);
    Frames(1);
    EXPECT_GT(world.input().mousePosition().y, kLogicalH);
}

struct ClickCase {
    const char* name;
    bool pressInside, releaseInside;
    Uint8 button;
    bool sameFrame;  // press and release pumped in one frame
    int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class UiSdlButtonTest : public UiSdlEventTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(UiSdlButtonTest, OnClickFiresOnlyForAPressAndReleaseOnTheButton) {
    OPEN_OR_SKIP();
    const ClickCase& c = GetParam();
    auto& button = Get<engine::Button>("Canvas/Panel/Start Button");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Rect r = ScreenRect("Canvas/Panel/Start Button");
    // Outside: in the panel beside the title, over nothing that takes clicks.
    Vec2 inside = At(r, 0.5f), outside = At(ScreenRect("Canvas/Panel/Title"), 0.02f);
    ASSERT_FALSE(r.Contains(outside));
    Vec2 from = c.pressInside ? inside : outside, to = c.releaseInside ? inside : outside;

    MoveTo(from);
    Frames(1);
    MouseButton(from, true, c.button);
    if (!c.sameFrame) {
        Frames(1);
        EXPECT_EQ(button.isPointerDown(), c.pressInside && c.button == SDL_BUTTON_LEFT);
        MoveTo(to);
        Frames(1);
    }
    MouseButton(to, false, c.button);
    Frames(4);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_FALSE(button.isPointerDown());
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, UiSdlButtonTest,
    ::testing::Values(ClickCase{"PressAndReleaseOnIt", true, true, SDL_BUTTON_LEFT, false, 1},
                      ClickCase{"QuickClickInOneFrame", true, true, SDL_BUTTON_LEFT, true, 1},
                      ClickCase{"ReleasedOutside", true, false, SDL_BUTTON_LEFT, false, 0},
                      ClickCase{"PressedOutsideReleasedOnIt", false, true, SDL_BUTTON_LEFT, false, 0},
                      ClickCase{"RightButton", true, true, SDL_BUTTON_RIGHT, false, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

TEST_F(UiSdlEventTest, SliderFollowsTheDraggedMouseThenTheArrowKeys) {
    OPEN_OR_SKIP();
    auto& slider = Get<Slider>("Canvas/Panel/Volume");
    std::vector<float> changes;
    slider.onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    // The value is the pointer's place along the handle's track.
    Rect track = ScreenRect("Canvas/Panel/Volume/Handle Slide Area");
    ASSERT_GT(track.width, 100);
    ASSERT_NEAR(slider.value(), 0.65f, 1e-4);
    Frame before = Capture();
    // Not selected yet, it leaves the arrow keys alone.
    Tap(SDLK_RIGHT);
    EXPECT_TRUE(changes.empty()) << "an unselected slider took an arrow key";

    // Down on the track away from the handle jumps there; moving with the button held drags.
    Vec2 p80 = At(track, 0.8f), p50 = At(track, 0.5f), p30 = At(track, 0.3f);
    MoveTo(p80);
    Frames(1);
    EXPECT_TRUE(changes.empty()) << "hovering changed the value";
    MouseButton(p80, true);
    Frames(1);
    ASSERT_EQ(changes.size(), 1u) << "the press did not set the value";
    EXPECT_NEAR(changes[0], 0.8f, 0.01f);
    MoveTo(p50);
    Frames(1);
    MoveTo(p30);
    Frames(1);
    MouseButton(p30, false);
    Frames(1);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[1], 0.5f, 0.01f);
    EXPECT_NEAR(changes[2], 0.3f, 0.01f);
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f);
    EXPECT_EQ(EventSystem::current()->currentSelectedObject(), &slider.sceneObject());
    // Moving after the release is hovering again.
    MoveTo(p80);
    Frames(2);
    EXPECT_EQ(changes.size(), 3u) << "the slider kept dragging after the release";

    // The handle and the fill went with it: at half way the blue fill has given way to the track.
    Settle();
    Frame after = Capture();
    KeepFrame(after, "ui_events_slider");
    auto blue = [](Rgb c) { return c.b > 200 && c.g > 120 && c.r < 110; };
    auto white = [](Rgb c) { return c.r > 225 && c.g > 225 && c.b > 225; };
    Rect handle = ScreenRect("Canvas/Panel/Volume/Handle Slide Area/Handle");
    EXPECT_NEAR(handle.center().x, p30.x, 2);
    EXPECT_TRUE(blue(Pixel(before, p50))) << Pixel(before, p50);
    EXPECT_FALSE(blue(Pixel(after, p50))) << Pixel(after, p50);
    EXPECT_TRUE(blue(Pixel(after, At(track, 0.15f)))) << Pixel(after, At(track, 0.15f));
    EXPECT_TRUE(white(Pixel(after, handle.center()))) << Pixel(after, handle.center());

    // Selected by the press, it takes the arrow keys: a tenth of the range a press.
    changes.clear();
    Tap(SDLK_RIGHT);
    Tap(SDLK_RIGHT);
    Tap(SDLK_LEFT);
    ASSERT_EQ(changes.size(), 3u) << "each arrow press should move it once";
    EXPECT_NEAR(changes[0], 0.4f, 0.011f);
    EXPECT_NEAR(changes[1], 0.5f, 0.011f);
    EXPECT_NEAR(changes[2], 0.4f, 0.011f);
    EXPECT_NEAR(slider.value(), 0.4f, 0.011f);
}

TEST_F(UiSdlEventTest, ToggleClickFlipsItAndTheCheckMarkFollows) {
    OPEN_OR_SKIP();
    auto& toggle = Get<Toggle>("Canvas/Panel/Sound Toggle");
    std::vector<bool> changes;
    toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Rect check = ScreenRect("Canvas/Panel/Sound Toggle/Background/Checkmark");
    // The check mark's middle, shrunk so its edges do not count.
    Rect middle{check.x + check.width * 0.25f, check.y + check.height * 0.25f, check.width * 0.5f,
                check.height * 0.5f};
    auto green = [](Rgb c) { return c.g > c.r + 60 && c.g > c.b + 60; };
    auto light = [](Rgb c) { return c.r > 180 && c.g > 180 && c.b > 180; };
    ASSERT_TRUE(toggle.isOn());
    Frame on = Capture();
    int area = Count(on, middle, [](Rgb) { return true; });
    ASSERT_GT(area, 10);
    EXPECT_EQ(Count(on, middle, green), area) << "the check mark is not drawn while on";

    // On the box's rim, beside the check mark.
    Click(At(ScreenRect("Canvas/Panel/Sound Toggle/Background"), 0.1f, 0.5f));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(changes, std::vector<bool>{false});
    Settle();
    Frame off = Capture();
    KeepFrame(off, "ui_events_toggle_off");
    EXPECT_EQ(Count(off, middle, green), 0) << "the check mark stayed after switching off";
    EXPECT_EQ(Count(off, middle, light), area) << "the box behind it should show";

    Click(At(check, 0.5f));
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    Settle();
    EXPECT_EQ(Count(Capture(), middle, green), area) << "the check mark did not come back";
    EXPECT_EQ(changes.size(), 2u) << "idle frames fired the toggle";
}

TEST_F(UiSdlEventTest, DropdownOpensOnClickAndAClickedOptionIsChosen) {
    OPEN_OR_SKIP();
    auto& dropdown = Get<Dropdown>("Canvas/Panel/Difficulty");
    std::vector<int> changes;
    dropdown.onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    ASSERT_EQ(dropdown.value(), 1);
    Rect box = ScreenRect("Canvas/Panel/Difficulty");
    // Where the list's last item will be, on its right where no label is: the dark panel now.
    Vec2 underLast{box.x + box.width * 0.9f, box.y - dropdown.itemHeight * 2.5f};
    auto bright = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    Frame closed = Capture();
    ASSERT_FALSE(bright(Pixel(closed, underLast))) << Pixel(closed, underLast);

    Click(At(box, 0.5f));
    ASSERT_TRUE(dropdown.isShown()) << "a click did not open the list";
    std::vector<DropdownItem*> items = dropdown.items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(EventSystem::current()->currentSelectedObject(), &items[1]->sceneObject())
        << "the open list starts at the chosen option";
    Rect last = items[2]->GetComponent<RectTransform>()->screenRect();
    EXPECT_TRUE(last.Contains(underLast)) << "the list is not under the control";
    Frame open = Capture();
    KeepFrame(open, "ui_events_dropdown_open");
    EXPECT_TRUE(bright(Pixel(open, underLast))) << "the list is not drawn: " << Pixel(open, underLast);
    EXPECT_TRUE(changes.empty());

    // Hovering an item picks it, the click chooses it.
    Click(At(last, 0.3f));
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(dropdown.captionText->text, "困难");
    EXPECT_FALSE(dropdown.isShown());
    Frames(1);
    EXPECT_FALSE(bright(Pixel(Capture(), underLast))) << "the list is still drawn after the choice";

    // Opened again, a click beside it closes it and changes nothing.
    Click(At(box, 0.5f));
    ASSERT_TRUE(dropdown.isShown());
    Click({400, 540});
    EXPECT_FALSE(dropdown.isShown());
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST_F(UiSdlEventTest, InputFieldTakesSdlTextOnlyWhileFocusedByAClick) {
    OPEN_OR_SKIP();
    auto& field = Get<InputField>("Canvas/Panel/Name Field");
    field.caretBlinkRate = 0;  // a steady caret, so two frames differ only by their text
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](std::string s) { changes.push_back(std::move(s)); });
    field.onEndEdit.AddListener([&](std::string s) { ends.push_back(std::move(s)); });
    Rect box = ScreenRect("Canvas/Panel/Name Field");
    Vec2 elsewhere{400, 540};  // the world, left of the panel

    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(app().textInputActive());
    // Typing with no field focused reaches nothing.
    Type("zzz");
    EXPECT_EQ(world.input().typedText(), "zzz");
    EXPECT_EQ(field.text(), "");
    // Hovering is not focusing; a click on a control that is no field turns nothing on.
    MoveTo(At(box, 0.5f));
    Frames(2);
    EXPECT_FALSE(field.isFocused());
    Click(At(ScreenRect("Canvas/Panel/Start Button"), 0.5f));
    EXPECT_FALSE(SDL_IsTextInputActive());

    Click(At(box, 0.5f));
    ASSERT_TRUE(field.isFocused()) << "a click did not focus the field";
    Frames(1);
    EXPECT_TRUE(SDL_IsTextInputActive()) << "SDL text input stayed off with a focused field";
    EXPECT_TRUE(app().textInputActive());

    Type("abc");
    EXPECT_EQ(field.text(), "abc");
    Type("中文");
    EXPECT_EQ(field.text(), "abc中文");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", "abc中文"}));
    EXPECT_EQ(Get<Text>("Canvas/Panel/Name Field/Text").text, "abc中文");
    Rect textRect = ScreenRect("Canvas/Panel/Name Field/Text");

    // A composition is shown at the caret but is not text until the IME commits it.
    Settle();
    Frame plain = Capture();
    Compose("zhongwen", 8);
    EXPECT_EQ(field.text(), "abc中文");
    EXPECT_EQ(field.compositionString(), "zhongwen");
    EXPECT_EQ(Get<Text>("Canvas/Panel/Name Field/Text").text, "abc中文zhongwen");
    Frame composing = Capture();
    KeepFrame(composing, "ui_events_composing");
    // Ink where there was none: the composed letters after the committed text.
    auto dark = [](Rgb c) { return c.r < 120 && c.g < 120 && c.b < 120; };
    SDL_Point lo = ToWindow({textRect.x, textRect.yMax()}), hi = ToWindow({textRect.xMax(), textRect.y});
    int added = 0;
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x)
            if (dark(composing.at(x, y)) && !dark(plain.at(x, y))) ++added;
    EXPECT_GT(added, 80) << "the composition is not drawn";
    EXPECT_EQ(changes.size(), 2u) << "a composition was reported as a change";
    Compose("", 0);
    Type("你");
    EXPECT_EQ(field.text(), "abc中文你");
    EXPECT_EQ(field.compositionString(), "");

    // Backspace takes one character, a Chinese one as a whole.
    Tap(SDLK_BACKSPACE);
    EXPECT_EQ(field.text(), "abc中文");
    Tap(SDLK_BACKSPACE);
    EXPECT_EQ(field.text(), "abc中");
    EXPECT_EQ(changes.back(), "abc中");
    EXPECT_TRUE(ends.empty()) << "editing ended early";

    // A composition left open is dropped, not committed, when the click elsewhere ends the edit.
    Compose("wen", 3);
    Click(elsewhere);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"abc中"});
    EXPECT_EQ(field.text(), "abc中");
    Frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive()) << "SDL text input stayed on after the edit ended";
    EXPECT_FALSE(app().textInputActive());
    Type("x");
    EXPECT_EQ(world.input().typedText(), "x");
    Tap(SDLK_BACKSPACE);
    EXPECT_EQ(field.text(), "abc中");
    EXPECT_EQ(ends.size(), 1u);
}

}  // namespace

#include "WindowTestSupport.h"

#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/EngineComponents.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/sdl/SdlHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiScreen.h"

using namespace engine;
using namespace wintest;

namespace {

// The demo scene in a phone's window: a 2400 x 1080 screen, the mouse as finger 0, and real SDL
// finger events pushed into SDL's queue for the other fingers. Each event travels SDL -> SdlApp
// -> Input's touches -> the toolkit's pointers -> the widget, as on the phone.
class PhoneTouchSdlTest : public ::testing::Test {
protected:
    static constexpr int kPhoneW = 2400;
    static constexpr int kPhoneH = 1080;

    void Open(bool visible = false) {
        RegisterEngineComponents();
        SdlAppConfig cfg = SdlAppConfig::Phone(kPhoneW, kPhoneH, visible);
        cfg.renderDriver = "software";
        if (std::string why = OpenTestHost(world, cfg, host); !why.empty()) GTEST_SKIP() << why;
        ASSERT_TRUE(world.LoadSceneNow("EngineDemo")) << "assets/Scenes/EngineDemo.json is missing";
        Frames(3);
    }
    void TearDown() override { host.reset(); }

    SdlApp& app() { return host->app(); }
    Uint32 windowId() { return SDL_GetWindowID(app().window()); }
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << "SDL refused event type " << e.type; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(host->RunFrame()) << "the frame loop ended";
    }

    SDL_Point ToWindow(Vec2 logical) {
        int x = 0, y = 0;
        SDL_RenderLogicalToWindow(app().sdlRenderer(), logical.x, kPhoneH - logical.y, &x, &y);
        return {x, y};
    }
    void Mouse(Uint32 type, Vec2 logical) {
        SDL_Point p = ToWindow(logical);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId();
            e.motion.x = p.x;
            e.motion.y = p.y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.windowID = windowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = p.x;
            e.button.y = p.y;
        }
        Push(e);
    }
    // A finger of a touch screen, positions as SDL gives them: 0..1 across the view, y down.
    void Finger(Uint32 type, SDL_FingerID finger, Vec2 logical) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = logical.x / kPhoneW;
        e.tfinger.y = (kPhoneH - logical.y) / kPhoneH;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = windowId();
        Push(e);
    }
    void TapWithFinger(SDL_FingerID finger, Vec2 at) {
        Finger(SDL_FINGERDOWN, finger, at);
        Frames(1);
        Finger(SDL_FINGERUP, finger, at);
        Frames(1);
    }

    template <class T>
    T& Get(const char* path) {
        return ComponentAt<T>(world, path);
    }
    Rect ScreenRect(const char* path) { return Get<RectTransform>(path).screenRect(); }
    static Vec2 At(Rect r, float fx, float fy = 0.5f) { return {r.x + fx * r.width, r.y + fy * r.height}; }

    const Touch* TouchOf(int finger) {
        for (const Touch& t : world.input().touches())
            if (t.fingerId == finger) return &t;
        return nullptr;
    }

    World world;
    std::unique_ptr<SdlHost> host;
};

TEST_F(PhoneTouchSdlTest, TheGameSeesThePhonesScreenAndAShotHasItsPixels) {
    OPEN_OR_SKIP();
    EXPECT_EQ(world.platform().screen().width(), kPhoneW);
    EXPECT_EQ(world.platform().screen().height(), kPhoneH);
    EXPECT_EQ(UiScreen::Size(world), (Vec2{kPhoneW, kPhoneH}));
    // The game's 120 frames a second are paced by its own target, not held to the desktop's vsync.
    EXPECT_FALSE(SdlAppConfig::Phone(kPhoneW, kPhoneH, true).vsync);
    Frame f;
    ASSERT_TRUE(app().CaptureFrame(f.px, f.w, f.h));
    EXPECT_EQ(f.w, kPhoneW);
    EXPECT_EQ(f.h, kPhoneH);
}

TEST_F(PhoneTouchSdlTest, AShownWindowFitsTheDesktopWithThePhonesShapeAndNoBars) {
    Open(true);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(app().window(), &w, &h);
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    EXPECT_LE(w, usable.w);
    EXPECT_LE(h, usable.h);
    EXPECT_NEAR(static_cast<double>(w) / h, static_cast<double>(kPhoneW) / kPhoneH, 2.0 / h);
    // The view fills the window: no letterbox bars beyond a rounding pixel.
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(app().sdlRenderer(), &outW, &outH);
    SDL_Point topLeft = ToWindow({0, kPhoneH}), bottomRight = ToWindow({kPhoneW, 0});
    EXPECT_LE(topLeft.x, 1);
    EXPECT_LE(topLeft.y, 1);
    EXPECT_GE(bottomRight.x, outW - 1);
    EXPECT_GE(bottomRight.y, outH - 1);
    // However small the window, the game still sees the phone's screen.
    EXPECT_EQ(world.platform().screen().width(), kPhoneW);
    EXPECT_EQ(world.platform().screen().height(), kPhoneH);
}

TEST_F(PhoneTouchSdlTest, TheMouseIsFingerZeroAndNotAMouse) {
    OPEN_OR_SKIP();
    auto& slider = Get<Slider>("Canvas/Panel/Volume");
    Rect track = ScreenRect("Canvas/Panel/Volume/Handle Slide Area");
    Vec2 p80 = At(track, 0.8f), p30 = At(track, 0.3f);

    Mouse(SDL_MOUSEBUTTONDOWN, p80);
    Frames(1);
    const Touch* t = TouchOf(SdlApp::kMouseFingerId);
    ASSERT_NE(t, nullptr) << "the press made no touch";
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_NEAR(t->position.x, p80.x, 2);
    EXPECT_NEAR(t->position.y, p80.y, 2);
    EXPECT_FALSE(world.input().MouseHeld(0)) << "the press also reached the mouse";
    EXPECT_FALSE(world.input().MousePressed(0));
    EXPECT_NEAR(slider.value(), 0.8f, 0.01f);

    Mouse(SDL_MOUSEMOTION, p30);
    Frames(1);
    t = TouchOf(SdlApp::kMouseFingerId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Moved);
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f) << "the finger did not drag the slider";
    // The pointer that aiming rules read is the finger's place; the buttons stay up.
    EXPECT_NEAR(world.input().mousePosition().x, p30.x, 2);
    EXPECT_FALSE(world.input().MouseHeld(0));

    Mouse(SDL_MOUSEBUTTONUP, p30);
    Frames(1);
    t = TouchOf(SdlApp::kMouseFingerId);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(world.input().touchCount(), 0);

    // With the button up, moving is no finger at all.
    Mouse(SDL_MOUSEMOTION, p80);
    Frames(1);
    EXPECT_EQ(world.input().touchCount(), 0);
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f);
}

// One finger holds and drags the slider, as a thumb does the joystick, while the others tap
// the button: every tap clicks, and the dragging finger keeps its grip throughout.
TEST_F(PhoneTouchSdlTest, OneFingerDragsWhileOthersTapAButton) {
    OPEN_OR_SKIP();
    auto& slider = Get<Slider>("Canvas/Panel/Volume");
    auto& button = Get<engine::Button>("Canvas/Panel/Start Button");
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    Rect track = ScreenRect("Canvas/Panel/Volume/Handle Slide Area");
    Vec2 onButton = At(ScreenRect("Canvas/Panel/Start Button"), 0.5f);
    constexpr SDL_FingerID kThumb = 7, kOther = 8;

    Finger(SDL_FINGERDOWN, kThumb, At(track, 0.8f));
    Frames(1);
    EXPECT_NEAR(slider.value(), 0.8f, 0.01f);

    // The mouse finger taps the button with the thumb still down.
    Mouse(SDL_MOUSEBUTTONDOWN, onButton);
    Frames(1);
    EXPECT_EQ(world.input().touchCount(), 2);
    Mouse(SDL_MOUSEBUTTONUP, onButton);
    Frames(1);
    EXPECT_EQ(clicks, 1);

    Finger(SDL_FINGERMOTION, kThumb, At(track, 0.5f));
    Frames(1);
    EXPECT_NEAR(slider.value(), 0.5f, 0.01f) << "the tap took the thumb's drag away";

    // A third finger taps while the thumb moves in the same frames.
    Finger(SDL_FINGERDOWN, kOther, onButton);
    Finger(SDL_FINGERMOTION, kThumb, At(track, 0.4f));
    Frames(1);
    Finger(SDL_FINGERUP, kOther, onButton);
    Finger(SDL_FINGERMOTION, kThumb, At(track, 0.3f));
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f);

    // A tap ends only its own finger; the thumb's release ends the drag.
    TapWithFinger(kOther, onButton);
    EXPECT_EQ(clicks, 3);
    ASSERT_NE(TouchOf(static_cast<int>(kThumb)), nullptr);
    Finger(SDL_FINGERUP, kThumb, At(track, 0.3f));
    Frames(2);
    EXPECT_EQ(world.input().touchCount(), 0);
    Finger(SDL_FINGERDOWN, kOther, onButton);
    Frames(1);
    EXPECT_NEAR(slider.value(), 0.3f, 0.01f) << "the slider followed a finger that never pressed it";
    Finger(SDL_FINGERUP, kOther, onButton);
    Frames(1);
    EXPECT_EQ(clicks, 4);
}

}  // namespace

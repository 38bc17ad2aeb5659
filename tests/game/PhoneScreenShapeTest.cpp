// The battle scene on the screens of real phones and tablets, played as the Android build: the
// game manager's screen-ratio rows (canvas scaler and the six controls), the touch controls on
// the screen and clear of each other, and the view of the field (the world's letterbox).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "PhoneRunFixture.h"
#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Spawn.h"
#include "Script/UI/KeyboardHint.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiScreen.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The six controls the rows move: UpperControls 0 to 4, then LowerControls 0.
using Six = std::array<std::optional<Vec2>, 6>;

struct ShapeCase {
    const char* name;
    int width, height;
    std::optional<Vec2> reference;  // empty: the scene's own
    std::optional<float> match;     // empty: the scene's own
    Six moved;                      // local positions; empty: the scene's
};

Vec2 Flat(Vec3 p) {
    return {p.x, p.y};
}

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name << " " << c.width << "x" << c.height;
}

const Six kNone{};
const Six kFourByThree{Vec2{310, 180}, Vec2{-120, 222}, Vec2{310, 240},
                       Vec2{296, 210}, Vec2{324, 210},  Vec2{225, -245}};
const Six kThreeByTwo{Vec2{320, 153.5f}, {}, {}, {}, {}, Vec2{225, -215.5f}};
const Six kSixteenByTen{Vec2{320, 153.5f}, {}, {}, {}, {}, Vec2{240, -215}};

class PhoneScreenShapeTest : public phonerun::Fixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    // The screen a control covers with every part of it that is shown (a badge may stick out).
    static engine::Rect Covered(engine::SceneObject& g) {
        engine::Rect r = ScreenRectOf(g);
        for (engine::Transform* child : g.transform().children()) {
            engine::SceneObject& c = child->sceneObject();
            if (!c.activeInHierarchy() || !c.GetComponent<engine::RectTransform>()) continue;
            const engine::Rect cr = Covered(c);
            const float x0 = std::min(r.x, cr.x), y0 = std::min(r.y, cr.y);
            const float x1 = std::max(r.xMax(), cr.xMax()), y1 = std::max(r.yMax(), cr.yMax());
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        return r;
    }

    std::vector<engine::SceneObject*> SixControls() {
        std::vector<engine::SceneObject*> six;
        GameManager* manager = GameManager::instance.get();
        if (!manager || manager->UpperControls.size() < 5 || manager->LowerControls.empty()) return six;
        for (size_t i = 0; i < 5; ++i) six.push_back(manager->UpperControls[i].get());
        six.push_back(manager->LowerControls[0].get());
        return six;
    }
    engine::CanvasScaler* HudScaler() {
        GameManager* manager = GameManager::instance.get();
        if (!manager || manager->canvas.empty() || !manager->canvas[0]) return nullptr;
        return manager->canvas[0]->GetComponent<engine::CanvasScaler>();
    }
    // What the scene gives the controls and the scaler, read on a 21:9 phone, which no row touches.
    void ReadSceneValues() {
        ASSERT_TRUE(Start(2520, 1080));
        Frames(1);
        for (engine::SceneObject* c : SixControls())
            sceneAnchored_.push_back(c->GetComponent<engine::RectTransform>()->anchoredPosition());
        ASSERT_EQ(sceneAnchored_.size(), 6u);
        ASSERT_NE(HudScaler(), nullptr);
        sceneReference_ = HudScaler()->referenceResolution;
        sceneMatch_ = HudScaler()->matchWidthOrHeight;
    }

    std::vector<Vec2> sceneAnchored_;
    Vec2 sceneReference_;
    float sceneMatch_ = 0;
};

TEST_P(PhoneScreenShapeTest, TheRatioRowAppliesAndTheTouchControlsFitTheScreen) {
    const ShapeCase& c = GetParam();
    ReadSceneValues();
    if (HasFatalFailure()) return;

    ASSERT_TRUE(Start(c.width, c.height));
    Frames(2);
    ASSERT_EQ(engine::Application::platform(), engine::PlatformKind::Android);
    EXPECT_EQ(engine::UiScreen::Size(world()),
              (Vec2{static_cast<float>(c.width), static_cast<float>(c.height)}));

    // The canvas scaler.
    engine::CanvasScaler* scaler = HudScaler();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution, c.reference.value_or(sceneReference_));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match.value_or(sceneMatch_));

    // The six controls: moved to the row's place, or where the scene put them.
    std::vector<engine::SceneObject*> six = SixControls();
    ASSERT_EQ(six.size(), 6u);
    for (size_t i = 0; i < six.size(); ++i) {
        SCOPED_TRACE(six[i]->name());
        if (c.moved[i]) {
            const Vec3 p = six[i]->transform().localPosition();
            EXPECT_NEAR(p.x, c.moved[i]->x, 1e-3f);
            EXPECT_NEAR(p.y, c.moved[i]->y, 1e-3f);
        } else {
            EXPECT_EQ(six[i]->GetComponent<engine::RectTransform>()->anchoredPosition(), sceneAnchored_[i]);
        }
    }

    // What a phone shows: the touch stick, the HUD, the cards, the star and the pause button,
    // each whole on the screen and clear of the others; the keyboard hints are gone.
    for (const char* hint : {"Canvas/FireHint", "Canvas/StarHint", "Canvas/MenuHint", "Canvas/MoveHint"}) {
        engine::SceneObject* h = world().Find(hint);
        ASSERT_NE(h, nullptr) << hint;
        EXPECT_FALSE(h->activeInHierarchy()) << hint << " names keys a phone has not";
    }
    std::vector<engine::SceneObject*> shown;
    for (engine::SceneObject* s : six)
        if (s->activeInHierarchy()) shown.push_back(s);
    for (const char* path : {"Canvas/JoystickController", "Canvas/StarButton", "Canvas/CardBar/Slots0",
                             "PauseMenu/PauseButton"}) {
        engine::SceneObject* g = world().Find(path);
        ASSERT_NE(g, nullptr) << path;
        EXPECT_TRUE(g->activeInHierarchy()) << path;
        shown.push_back(g);
    }
    std::vector<engine::Rect> rects;
    for (engine::SceneObject* g : shown) {
        SCOPED_TRACE(g->name());
        const engine::Rect r = Covered(*g);
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.xMax(), c.width + 0.5f);
        EXPECT_LE(r.yMax(), c.height + 0.5f);
        for (size_t i = 0; i < rects.size(); ++i) {
            const engine::Rect& o = rects[i];
            const bool overlap = r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax();
            EXPECT_FALSE(overlap) << "overlaps " << shown[i]->name();
        }
        rects.push_back(r);
    }

    // The pause window, opened by a tap, and its custom spawn panel beside it fit too, and a
    // phone's window names no keys.
    TapOn(0, "PauseMenu/PauseButton");
    ASSERT_TRUE(world().Find("PauseMenu/PauseWindow")->activeSelf());
    TapOn(0, "PauseMenu/PauseWindow/Window/ModifierToggle");
    for (const char* path : {"PauseMenu/PauseWindow/Window", "PauseMenu/PauseWindow/ModifierUI"}) {
        SCOPED_TRACE(path);
        engine::SceneObject* g = world().Find(path);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->activeInHierarchy());
        const engine::Rect r = ScreenRectOf(*g);
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.xMax(), c.width + 0.5f);
        EXPECT_LE(r.yMax(), c.height + 0.5f);
    }
    int keyLines = 0, cardKeys = 0;
    for (KeyboardHint* hint : world().FindComponents<KeyboardHint>(true)) {
        EXPECT_FALSE(hint->sceneObject().activeSelf()) << hint->sceneObject().name();
        ++(hint->sceneObject().name() == "Key" ? cardKeys : keyLines);
    }
    EXPECT_EQ(keyLines, 6) << "the four HUD hints and the pause window's two key lines";
    EXPECT_EQ(cardKeys, 10) << "the digit key on each card with a key";

    // The world's letterbox: the camera maps the phone's screen undistorted and shows the whole
    // lawn (17.78 x 10 units), the house and every spawn point, whatever the shape.
    engine::Camera* camera = engine::Camera::MainOf(world());
    ASSERT_NE(camera, nullptr);
    const engine::Rect view = camera->WorldViewRect();
    EXPECT_NEAR(view.width / view.height, static_cast<float>(c.width) / c.height, 1e-3f);
    EXPECT_LE(view.x, -8.88f);
    EXPECT_GE(view.xMax(), 8.88f);
    EXPECT_LE(view.y, -4.99f);
    EXPECT_GE(view.yMax(), 4.99f);
    ASSERT_NE(House::instance.get(), nullptr);
    EXPECT_TRUE(view.Contains(Flat(House::instance->transform().position())));
    Spawn* spawn = world().FindComponent<Spawn>();
    ASSERT_NE(spawn, nullptr);
    ASSERT_FALSE(spawn->sp.empty());
    for (const auto& point : spawn->sp) {
        ASSERT_NE(point.get(), nullptr);
        EXPECT_TRUE(view.Contains(Flat(point->transform().position()))) << point->name();
    }
}

// A screen of another shape than the lawn's shows the field around it, where shots fly on until
// they are removed. The margins cover exactly that and nothing of the lawn, in the camera's
// backdrop, under every control, and let touches through to the controls over them.
TEST_P(PhoneScreenShapeTest, TheMarginsCoverTheScreenBeyondTheLawn) {
    const ShapeCase& c = GetParam();
    ASSERT_TRUE(Start(c.width, c.height));
    Frames(2);
    const engine::Camera* camera = engine::Camera::MainOf(world());
    ASSERT_NE(camera, nullptr);
    const Vec3 low = camera->WorldToScreenPoint({-8.89f, -5.f, 0});
    const Vec3 high = camera->WorldToScreenPoint({8.89f, 5.f, 0});
    const auto w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    struct Side {
        const char* name;
        engine::Rect expected;
    };
    const Side sides[] = {{"Left", {0, 0, low.x, h}},
                          {"Right", {high.x, 0, w - high.x, h}},
                          {"Bottom", {0, 0, w, low.y}},
                          {"Top", {0, high.y, w, h - high.y}}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        engine::SceneObject* g = world().Find(std::string("Canvas/LawnMargins/") + side.name);
        ASSERT_NE(g, nullptr);
        const engine::Rect r = ScreenRectOf(*g);
        if (side.expected.width < 0.5f || side.expected.height < 0.5f) {
            EXPECT_EQ(r.width * r.height, 0.f) << "a margin where the lawn fills the screen";
        } else {
            EXPECT_NEAR(r.x, side.expected.x, 1.f);
            EXPECT_NEAR(r.y, side.expected.y, 1.f);
            EXPECT_NEAR(r.width, side.expected.width, 1.f);
            EXPECT_NEAR(r.height, side.expected.height, 1.f);
        }
        const auto* image = g->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->color, camera->backgroundColor);
        EXPECT_FALSE(image->raycastTarget());
    }
    if (high.x < w - 1.f) {
        // A shot between the lawn's edge and the remover's boundary is under the right margin.
        const Vec3 shot = camera->WorldToScreenPoint({9.1f, 0, 0});
        EXPECT_TRUE(ScreenRectOf(*world().Find("Canvas/LawnMargins/Right")).Contains({shot.x, shot.y}));
    }
    EXPECT_EQ(world().Find("Canvas/LawnMargins")->transform().GetSiblingIndex(), 0) << "drawn first";
}

// The margins hold their images by handle: one destroyed leaves the others covering.
TEST_F(PhoneScreenShapeTest, AMarginDestroyedLeavesTheOthersCovering) {
    ASSERT_TRUE(Start(2400, 1080));
    Frames(1);
    world().Destroy(*world().Find("Canvas/LawnMargins/Left"));
    Frames(2);
    EXPECT_EQ(world().Find("Canvas/LawnMargins/Left"), nullptr);
    engine::SceneObject* right = world().Find("Canvas/LawnMargins/Right");
    ASSERT_NE(right, nullptr);
    EXPECT_GT(ScreenRectOf(*right).width, 100.f);
}

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, PhoneScreenShapeTest,
                         ::testing::Values(ShapeCase{"16:9", 1920, 1080, {}, 0.f, kNone},
                                           ShapeCase{"18:9", 2160, 1080, {}, 0.3f, kNone},
                                           ShapeCase{"19.5:9", 2340, 1080, {}, 0.45f, kNone},
                                           ShapeCase{"20:9", 2400, 1080, {}, 0.45f, kNone},
                                           ShapeCase{"21:9", 2520, 1080, {}, {}, kNone},
                                           ShapeCase{"4:3", 2048, 1536, Vec2{600, 600}, 0.5f, kFourByThree},
                                           ShapeCase{"3:2", 2160, 1440, Vec2{600, 600}, 0.35f, kThreeByTwo},
                                           ShapeCase{"16:10", 2560, 1600, Vec2{600, 600}, 0.4f,
                                                     kSixteenByTen}));

struct TitleCase {
    const char* name;
    int width, height;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class PhoneTitleShapeTest : public phonerun::Fixture, public ::testing::WithParamInterface<TitleCase> {};

// The title screen on every shape: the logo, the name and the four buttons whole on the screen
// and apart, so the name never sits on the start button of a long phone.
TEST_P(PhoneTitleShapeTest, TheTitleFitsTheScreen) {
    const TitleCase& c = GetParam();
    ASSERT_TRUE(Start(c.width, c.height, "Title"));
    Frames(2);
    std::vector<engine::Rect> rects;
    std::vector<std::string> names;
    for (const char* path : {"Canvas/Logo", "Canvas/GameName", "Canvas/StartButton", "Canvas/Setting",
                             "Canvas/infoText", "Canvas/ExitButton"}) {
        SCOPED_TRACE(path);
        engine::SceneObject* g = world().Find(path);
        ASSERT_NE(g, nullptr);
        const engine::Rect r = ScreenRectOf(*g);
        EXPECT_GE(r.x, -0.5f);
        EXPECT_GE(r.y, -0.5f);
        EXPECT_LE(r.xMax(), c.width + 0.5f);
        EXPECT_LE(r.yMax(), c.height + 0.5f);
        for (size_t i = 0; i < rects.size(); ++i) {
            const engine::Rect& o = rects[i];
            const bool overlap = r.x < o.xMax() && o.x < r.xMax() && r.y < o.yMax() && o.y < r.yMax();
            EXPECT_FALSE(overlap) << "overlaps " << names[i];
        }
        rects.push_back(r);
        names.emplace_back(path);
    }
    // A phone has no gamepad: the line that offers its A button is hidden.
    engine::SceneObject* hint = world().Find("Canvas/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->GetComponent<KeyboardHint>(), nullptr);
    EXPECT_FALSE(hint->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(PhonesAndTablets, PhoneTitleShapeTest,
                         ::testing::Values(TitleCase{"16x9", 1920, 1080}, TitleCase{"20x9", 2400, 1080},
                                           TitleCase{"21x9", 2520, 1080}, TitleCase{"4x3", 2048, 1536},
                                           TitleCase{"3x2", 2160, 1440}),
                         [](const ::testing::TestParamInfo<TitleCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace

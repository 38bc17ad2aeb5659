// What stays readable on the battle screen: the sun or moon of the sky sits clear of the top
// row, a dim band lies behind that row, the progress bar stands out on any backdrop, and the
// button overlay covers no control.
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "BattleSceneFixture.h"
#include "PhoneRunFixture.h"
#include "Script/UI/LawnMargins.h"
#include "Script/UI/PlayerJoystickClass.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiScreen.h"

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

std::string Show(const engine::Rect& r) {
    std::ostringstream os;
    os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return os.str();
}

// The drawn rectangles of every graphic under an object, with their names.
void Graphics(engine::SceneObject& root, std::vector<std::pair<std::string, engine::Rect>>& out) {
    if (!root.activeSelf()) return;
    if (root.GetComponent<LawnMargins>()) return;  // the backdrop beyond the lawn, not a control
    if (root.GetComponent<engine::Graphic>())
        out.emplace_back(root.name(), root.GetComponent<engine::RectTransform>()->screenRect());
    for (engine::Transform* child : root.transform().children()) Graphics(child->sceneObject(), out);
}

// The sun or moon of a backdrop drawing: its circles (disc and halo) centred in the sky strip
// and larger than a cloud's puffs, as a bounding box in the drawing's pixels (y down).
engine::Rect SkyDisc(const std::string& svgKey) {
    std::ifstream in(std::string(ARENA_SOURCE_ASSETS) + "/Art/" + svgKey + ".svg");
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    const std::regex circle(R"re(<circle cx="([0-9.]+)" cy="([0-9.]+)" r="([0-9.]+)")re");
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), circle); it != std::sregex_iterator();
         ++it) {
        float cx = std::stof((*it)[1]), cy = std::stof((*it)[2]), r = std::stof((*it)[3]);
        if (cy > 70 || r < 30) continue;
        x0 = std::min(x0, cx - r);
        y0 = std::min(y0, cy - r);
        x1 = std::max(x1, cx + r);
        y1 = std::max(y1, cy + r);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

struct ScreenCase {
    int width, height;
};

class HudReadabilityTest : public battlescene::Fixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    HudReadabilityTest() : Fixture(11) {}
    void SetUp() override {
        Fixture::SetUp();
        world.platform().screen().ReportWindow(GetParam().width, GetParam().height,
                                               engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
    }
    engine::SceneObject* Root(std::string_view name) const {
        for (engine::SceneObject* g : world.RootObjects())
            if (g->name() == name) return g;
        return nullptr;
    }
    // A rectangle of the backdrop drawing on the screen (logical pixels, y up).
    engine::Rect OnScreen(const engine::SpriteRenderer& backdrop, engine::Rect svg) {
        const engine::Sprite& sprite = *backdrop.sprite;
        const engine::Camera* camera = engine::Camera::main();
        auto toWorld = [&](float x, float y) {
            engine::Vec3 p = backdrop.transform().position();
            return engine::Vec3{
                p.x + (x - sprite.pivot.x * sprite.rect.width) / sprite.pixelsPerUnit,
                p.y + ((sprite.rect.height - y) - sprite.pivot.y * sprite.rect.height) / sprite.pixelsPerUnit,
                0};
        };
        // The camera's picture fills the interface's screen, whatever its own pixel size.
        const engine::Vec2 screen = engine::UiScreen::Size(world);
        auto toScreen = [&](engine::Vec3 w) {
            engine::Vec3 p = camera->WorldToScreenPoint(w);
            return engine::Vec2{p.x / camera->pixelWidth * screen.x, p.y / camera->pixelHeight * screen.y};
        };
        engine::Vec2 a = toScreen(toWorld(svg.x, svg.yMax()));
        engine::Vec2 b = toScreen(toWorld(svg.xMax(), svg.y));
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
};

TEST_P(HudReadabilityTest, TheSunAndMoonStayClearOfTheTopRowAndItsBand) {
    auto* backdrop = world.Find("background")->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->sprite, nullptr);
    std::vector<std::pair<std::string, engine::Rect>> hud;
    Graphics(*Root("Canvas"), hud);
    Graphics(*world.Find("PauseMenu/PauseButton"), hud);
    ASSERT_GT(hud.size(), 10u);
    for (const char* art : {"background1", "background2"}) {
        SCOPED_TRACE(art);
        const engine::Rect disc = OnScreen(*backdrop, SkyDisc(art));
        ASSERT_GT(disc.width, 0.f);
        EXPECT_GT(disc.yMax(), GetParam().height * 0.85f) << "the disc is in the sky strip: " << Show(disc);
        for (const auto& [name, rect] : hud)
            EXPECT_FALSE(Overlap(disc, rect)) << name << " " << Show(rect) << " over the disc " << Show(disc);
    }
}

// A screen of the lawn's shape shows nothing beyond it, whatever surface the camera maps to.
TEST_P(HudReadabilityTest, AScreenOfTheLawnsShapeHasNoMargins) {
    for (const char* side : {"Left", "Right", "Bottom", "Top"}) {
        engine::SceneObject* g = world.Find(std::string("Canvas/LawnMargins/") + side);
        ASSERT_NE(g, nullptr) << side;
        const engine::Rect r = g->GetComponent<engine::RectTransform>()->screenRect();
        EXPECT_EQ(r.width * r.height, 0.f) << side << " " << Show(r);
    }
}

TEST_P(HudReadabilityTest, ADimBandLiesBehindTheTopRow) {
    engine::SceneObject* hud = Root("Canvas");
    engine::SceneObject* band = world.Find("Canvas/HudBand");
    ASSERT_NE(band, nullptr);
    const auto* image = band->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_GE(image->color.a, 0.35f);
    EXPECT_LT(image->color.RelativeLuminance(), 0.05f);
    // Drawn before the rest of the HUD; only the margins beyond the lawn lie further back.
    EXPECT_EQ(band->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(world.Find("Canvas/LawnMargins")->transform().GetSiblingIndex(), 0);
    const engine::Rect bandRect = band->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_FLOAT_EQ(bandRect.yMax(), static_cast<float>(GetParam().height)) << "reaches the top edge";
    for (const char* name : {"ProgressBar", "SunDisplay", "FireHint", "StarHint", "MenuHint"}) {
        engine::SceneObject* item = world.Find(std::string("Canvas/") + name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->transform().parent(), &hud->transform());
        EXPECT_TRUE(Inside(item->GetComponent<engine::RectTransform>()->screenRect(), bandRect)) << name;
    }
}

// The progress bar stands out whatever lies behind it: over the sky its dark track does, and over
// the dark bars a tablet's letterbox puts above the lawn a light frame around it does.
TEST_P(HudReadabilityTest, TheProgressBarStandsOutOnLightAndDarkBackdrops) {
    engine::SceneObject* bar = world.Find("Canvas/ProgressBar");
    ASSERT_NE(bar, nullptr);
    const engine::Rect barRect = bar->GetComponent<engine::RectTransform>()->screenRect();
    auto over = [](engine::Color top, engine::Color back) {
        return engine::Color{top.r * top.a + back.r * (1 - top.a), top.g * top.a + back.g * (1 - top.a),
                             top.b * top.a + back.b * (1 - top.a), 1};
    };
    const engine::Color letterbox{0, 0, 0, 1}, sky{0.55f, 0.75f, 0.95f, 1};
    float onDark = 0, onLight = 0;
    for (engine::Transform* child : bar->transform().children()) {
        const auto* image = child->sceneObject().GetComponent<engine::Image>();
        // Only a graphic that spans the whole bar can outline it.
        if (!image ||
            !Inside(barRect, child->sceneObject().GetComponent<engine::RectTransform>()->screenRect()))
            continue;
        onDark = std::max(onDark, engine::Color::ContrastRatio(over(image->color, letterbox), letterbox));
        onLight = std::max(onLight, engine::Color::ContrastRatio(over(image->color, sky), sky));
    }
    EXPECT_GE(onDark, 3.f) << "lost against a dark letterbox";
    EXPECT_GE(onLight, 3.f) << "lost against the sky";
}

TEST_P(HudReadabilityTest, TheButtonOverlayCoversNoControl) {
    engine::DrawList list;
    engine::Gui::RunPass(world, list);
    ASSERT_FALSE(list.quads().empty());
    const engine::Rect overlay = list.quads().front().rect;
    const engine::Vec2 screen = engine::UiScreen::Size(world);
    EXPECT_TRUE(Inside(overlay, {0, 0, screen.x, screen.y})) << Show(overlay);
    std::vector<std::pair<std::string, engine::Rect>> controls;
    Graphics(*Root("Canvas"), controls);
    Graphics(*world.Find("PauseMenu/PauseButton"), controls);
    for (const auto& [name, rect] : controls) {
        if (name == "HudBand") continue;  // a backdrop, not a control
        EXPECT_FALSE(Overlap(overlay, rect))
            << name << " " << Show(rect) << " under the overlay " << Show(overlay);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudReadabilityTest,
                         ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1920, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

// On phones and tablets the interface scales with the screen's shape: the overlay still keeps
// clear of every control, the star button included.
class PhoneOverlayTest : public phonerun::Fixture, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PhoneOverlayTest, TheButtonOverlayCoversNoControl) {
    ASSERT_TRUE(Start(GetParam().width, GetParam().height));
    Frames(2);
    engine::DrawList list;
    engine::Gui::RunPass(world(), list);
    ASSERT_FALSE(list.quads().empty());
    const engine::Rect overlay = list.quads().front().rect;
    std::vector<std::pair<std::string, engine::Rect>> controls;
    for (engine::SceneObject* root : world().RootObjects())
        if (root->name() == "Canvas") Graphics(*root, controls);
    Graphics(*world().Find("PauseMenu/PauseButton"), controls);
    ASSERT_GT(controls.size(), 10u);
    for (const auto& [name, rect] : controls) {
        if (name == "HudBand") continue;
        EXPECT_FALSE(Overlap(overlay, rect))
            << name << " " << Show(rect) << " under the overlay " << Show(overlay);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneOverlayTest,
                         ::testing::Values(ScreenCase{2400, 1080}, ScreenCase{2048, 1536},
                                           ScreenCase{2160, 1440}, ScreenCase{2520, 1080}),
                         [](const ::testing::TestParamInfo<ScreenCase>& p) {
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

}  // namespace

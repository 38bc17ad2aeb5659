#include "WindowTestSupport.h"

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/DrawList.h"

using namespace engine;
using namespace wintest;

namespace {

class LetterboxTest : public WindowTest {};

TEST_F(LetterboxTest, SquareWindowShowsBarsAboveAndBelowTheLogicalView) {
    OPEN_WINDOW_OR_SKIP(800, 800);
    // A logical-space square in the bottom-left corner proves the view's placement and its origin.
    DrawListSourceId id = AddDrawListSource(world, [](World&, DrawList& out) {
        DrawQuad q;
        q.rect = {0, 0, 192, 108};
        q.color = {1, 0, 0, 1};
        out.AddQuad(q);
    });
    world.Step(0.016f);
    Frame f = Capture();
    KeepScreenshot("letterbox");
    RemoveDrawListSource(id);
    ASSERT_EQ(f.w, 800);
    ASSERT_EQ(f.h, 800);
    // 1920x1080 scaled to 800x450, centred: bars of 175 rows at the top and bottom.
    const Rgb bg{51, 102, 153};
    EXPECT_TRUE(Near(f.at(400, 100), {0, 0, 0})) << f.at(400, 100);
    EXPECT_TRUE(Near(f.at(400, 700), {0, 0, 0})) << f.at(400, 700);
    EXPECT_TRUE(Near(f.at(400, 180), bg)) << f.at(400, 180);
    EXPECT_TRUE(Near(f.at(400, 619), bg)) << f.at(400, 619);
    EXPECT_TRUE(Near(f.at(20, 610), {255, 0, 0})) << "bottom-left of the view " << f.at(20, 610);
    EXPECT_TRUE(Near(f.at(100, 610), bg)) << f.at(100, 610);
    EXPECT_EQ(camera->pixelWidth, 1920);
    EXPECT_EQ(camera->pixelHeight, 1080);
}

TEST_F(LetterboxTest, MousePositionArrivesInLogicalBottomLeftSpace) {
    OPEN_WINDOW_OR_SKIP(800, 800);
    Vec2 p = app->WindowToLogical(400, 175 + 450);  // the bottom edge of the view, at its centre
    EXPECT_NEAR(p.x, 960, 3);
    EXPECT_NEAR(p.y, 0, 3);
    Vec2 q = app->WindowToLogical(0, 175);
    EXPECT_NEAR(q.x, 0, 3);
    EXPECT_NEAR(q.y, 1080, 3);
}

}  // namespace

namespace {

TEST_F(LetterboxTest, SdlEventsReachTheInputModel) {
    OPEN_WINDOW_OR_SKIP(800, 800);
    int keys = 0;
    int handler = app->AddEventHandler([&keys](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) ++keys;
        return false;  // observe only
    });
    app->PumpEvents();
    // A real pointer move through the display server: a quarter down the view, at its centre.
    SDL_WarpMouseInWindow(app->window(), 400, 175 + 450 / 4);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(app->window());
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&key);
    ASSERT_TRUE(app->RunFrame());
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(world.input().KeyPressed(KeyCode::Space));
    // The display server may take a few frames to report the move.
    for (int i = 0; i < 100 && std::fabs(world.input().mousePosition().y - 810) > 3; ++i) {
        SDL_Delay(5);
        app->RunFrame();
    }
    app->RemoveEventHandler(handler);
    Vec3 m = world.input().mousePosition();
    EXPECT_NEAR(m.x, 960, 3);
    EXPECT_NEAR(m.y, 810, 3);  // 1080 - 270: bottom-left origin
}

TEST_F(LetterboxTest, AConsumingHandlerHidesTheEventFromTheGame) {
    OPEN_WINDOW_OR_SKIP();
    app->AddEventHandler([](const SDL_Event& e) { return e.type == SDL_KEYDOWN; });
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(app->window());
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    ASSERT_TRUE(app->RunFrame());
    EXPECT_FALSE(world.input().KeyPressed(KeyCode::A));
}

TEST_F(LetterboxTest, QuitRequestEndsTheLoop) {
    OPEN_WINDOW_OR_SKIP();
    EXPECT_TRUE(app->RunFrame());
    world.platform().Quit();
    EXPECT_FALSE(app->RunFrame());
}

}  // namespace

namespace {

TEST_F(LetterboxTest, ScreenRequestsResizeTheWindowAndAreReported) {
    OPEN_WINDOW_OR_SKIP();
    ScreenModel& screen = world.platform().screen();
    EXPECT_EQ(screen.width(), 1280);
    EXPECT_EQ(screen.height(), 720);
    EXPECT_FALSE(screen.resolutions().empty());
    ASSERT_TRUE(screen.SetResolution(1000, 600, FullScreenMode::Windowed));
    ASSERT_TRUE(app->RunFrame());
    // The display server may take a moment to resize the window.
    for (int i = 0; i < 100 && screen.width() != 1000; ++i) {
        SDL_Delay(5);
        app->RunFrame();
    }
    EXPECT_EQ(screen.width(), 1000);
    EXPECT_EQ(screen.height(), 600);
    EXPECT_FALSE(screen.hasPendingRequest());
    // The view keeps its logical size inside the new window.
    EXPECT_EQ(camera->pixelWidth, 1920);
    EXPECT_EQ(camera->pixelHeight, 1080);
}

TEST_F(LetterboxTest, PersistentDataFolderComesFromSdl) {
    OPEN_WINDOW_OR_SKIP();
    const std::string& path = world.platform().dataFolderPath();
    EXPECT_FALSE(path.empty());
    EXPECT_NE(path.find("Arena"), std::string::npos) << path;
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlHost.h"
#include "engine/sdl/SdlRenderer.h"

namespace wintest {

struct Rgb {
    int r, g, b;
};

inline Rgb Unpack(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

inline bool Near(Rgb a, Rgb b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A captured frame: the whole window, bars included.
struct Frame {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    Rgb at(int x, int y) const { return Unpack(px[static_cast<size_t>(y) * w + x]); }
    // Pixels inside [x0, x1) x [y0, y1) for which `pred` holds.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& pred) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
                if (pred(at(x, y))) ++n;
        return n;
    }
};

// Writes a w x h PNG of one colour (ARGB), or with a left and right half of two colours.
inline std::string WritePng(const std::filesystem::path& dir, const std::string& name, int w, int h,
                            uint32_t left, uint32_t right = 0) {
    if (right == 0) right = left;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[y * (s->pitch / 4) + x] = x < w / 2 ? left : right;
    std::string path = (dir / name).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

inline engine::Sprite MakeSprite(const std::string& path, int w, int h, float ppu = 100.f) {
    engine::Sprite s;
    s.name = std::filesystem::path(path).stem().string();
    s.texturePath = path;
    s.rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    s.pixelsPerUnit = ppu;
    return s;
}

// Without a display SDL falls back to drivers that draw nowhere and route no input: their name,
// or empty when a real display is in use.
inline std::string HeadlessVideoDriver() {
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return driver == "offscreen" || driver == "dummy" ? driver : std::string();
}

// A hidden window drawn by the software renderer, without vsync: what window tests open.
inline engine::SdlAppConfig HiddenSoftwareWindow() {
    engine::SdlAppConfig cfg;
    cfg.hidden = true;
    cfg.vsync = false;
    cfg.renderDriver = "software";
    return cfg;
}

// Opens the world's window host on the default assets; empty, or why a window test cannot run
// here (no display, or a driver that draws nowhere), for GTEST_SKIP.
inline std::string OpenTestHost(engine::World& world, const engine::SdlAppConfig& cfg,
                                std::unique_ptr<engine::SdlHost>& host) {
    engine::AssetDatabase::Default().AttachTo(world);
    host = std::make_unique<engine::SdlHost>(world, engine::AssetDatabase::Default(), cfg);
    if (!host->ok()) return "no display: " + host->error();
    if (std::string driver = HeadlessVideoDriver(); !driver.empty()) {
        host.reset();
        return "no display (SDL video driver \"" + driver + "\")";
    }
    return {};
}

// Posts a bare SDL event of `type` into SDL's own queue, as the system does with the
// application's lifecycle events (which carry nothing else).
inline void PushAppEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
// What a phone's activity posts when the app leaves the screen (home button, a call, the task
// switcher), and when it is back.
inline void PushLeavingScreen() {
    PushAppEvent(SDL_APP_WILLENTERBACKGROUND);
    PushAppEvent(SDL_APP_DIDENTERBACKGROUND);
}
inline void PushBackOnScreen() {
    PushAppEvent(SDL_APP_WILLENTERFOREGROUND);
    PushAppEvent(SDL_APP_DIDENTERFOREGROUND);
}

// Saves a captured frame where a person can look at it when ARENA_SCREENSHOT_DIR is set.
inline void KeepFrame(const Frame& f, const std::string& name) {
    const char* out = std::getenv("ARENA_SCREENSHOT_DIR");
    if (!out) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(f.px.data()), f.w, f.h, 32,
                                                        f.w * 4, SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, (std::filesystem::path(out) / (name + ".png")).string().c_str());
    SDL_FreeSurface(s);
}

// The first T on the object at `path`; throws naming what is missing.
template <class T>
T& ComponentAt(engine::World& world, const char* path) {
    engine::SceneObject* g = world.Find(path);
    if (!g) throw std::runtime_error(std::string("no object ") + path);
    T* c = g->GetComponent<T>();
    if (!c) throw std::runtime_error(std::string("no ") + T::StaticType().name() + " on " + path);
    return *c;
}

// A window (software renderer, as Xvfb offers) with a world holding a main camera at the origin
// looking at a 1920x1080 logical screen: 108 logical pixels per world unit.
class WindowTest : public ::testing::Test {
protected:
    void OpenWindow(int windowW = 1280, int windowH = 720) {
        engine::SdlAppConfig cfg;
        cfg.windowWidth = windowW;
        cfg.windowHeight = windowH;
        cfg.vsync = false;
        cfg.renderDriver = "software";
        app = std::make_unique<engine::SdlApp>(cfg);
        if (!app->ok()) GTEST_SKIP() << "no display: " << app->error();
        if (std::string driver = HeadlessVideoDriver(); !driver.empty()) {
            app.reset();
            GTEST_SKIP() << "no display (SDL video driver \"" << driver << "\")";
        }
        app->Attach(&world);
        // The game's sorting layers, which the drawing-order tests name.
        world.SetAssets(&engine::AssetDatabase::Default());
        auto& camObj = world.CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        camObj.transform().SetPosition({0, 0, -10});
        camera = &camObj.AddComponent<engine::Camera>();
        camera->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
        dir = std::filesystem::temp_directory_path() /
              ("arena_window_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        if (app) app->Attach(nullptr);
        app.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    Frame Capture() {
        Frame f;
        EXPECT_TRUE(app->CaptureFrame(f.px, f.w, f.h));
        return f;
    }
    // Window pixel of a world point, for the default 1280x720 window.
    SDL_Point WorldToWindow(float x, float y) const {
        engine::Vec3 s = camera->WorldToScreenPoint({x, y, 0});
        float scale = 1280.f / 1920.f;
        return {static_cast<int>(s.x * scale), static_cast<int>((1080.f - s.y) * scale)};
    }
    // Saves the frame where a person can look at it when ARENA_SCREENSHOT_DIR is set.
    void KeepScreenshot(const std::string& name) {
        if (const char* out = std::getenv("ARENA_SCREENSHOT_DIR"))
            app->SaveScreenshot((std::filesystem::path(out) / (name + ".png")).string());
    }

    engine::World world;
    std::unique_ptr<engine::SdlApp> app;
    engine::Camera* camera = nullptr;
    std::filesystem::path dir;
};

}  // namespace wintest

// For fixtures with their own Open(): opens it or ends the test (skipped, or failed to set up).
#define OPEN_OR_SKIP()                                                              \
    Open();                                                                         \
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return; \
    static_assert(true)

// Opens the window or ends the test as skipped when there is no display.
#define OPEN_WINDOW_OR_SKIP(...)              \
    OpenWindow(__VA_ARGS__);                  \
    if (::testing::Test::IsSkipped()) return; \
    static_assert(true)

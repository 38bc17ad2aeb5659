// Drawing cost of a busy battle frame through the SDL backend: 10,240 small sprites (bullets,
// turned every which way, half of them tinted), 1,280 larger ones (enemies) and 200 floating
// numbers whose text changes every frame, at 1280x720. Run it under a virtual display with
// SDL's software renderer:
//   SDL_RENDER_DRIVER=software xvfb-run -a -s "-screen 0 1280x720x24" build/bench_render
// ARENA_RASTER_THREADS sets the threads drawing; ARENA_RASTER_OVERLAP=0 draws each frame within
// its own step instead of beside the next one (the default with two or more threads).
// Reported: median frame time (world step with drawing, plus present), draw calls per frame and
// glyph rasterisations during the measured frames (0 once every glyph is cached).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;

namespace {

std::string WriteDisc(const std::filesystem::path& dir, const std::string& name, int size, uint32_t rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<uint32_t*>(s->pixels);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            auto a = static_cast<uint32_t>(std::clamp((r - d) * 255.f, 0.f, 255.f));
            p[y * (s->pitch / 4) + x] = (a << 24) | rgb;
        }
    std::string path = (dir / name).string();
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

Sprite MakeSprite(const std::string& path, int size) {
    Sprite s;
    s.texturePath = path;
    s.rect = {0, 0, static_cast<float>(size), static_cast<float>(size)};
    s.pixelsPerUnit = 100;
    return s;
}

void BM_BattleFrame(benchmark::State& state) {
    SdlAppConfig cfg;
    cfg.windowWidth = 1280;
    cfg.windowHeight = 720;
    cfg.vsync = false;
    SdlApp app(cfg);
    if (!app.ok()) {
        state.SkipWithError(("no window: " + app.error()).c_str());
        return;
    }
    auto dir = std::filesystem::temp_directory_path() / "arena_bench_render";
    std::filesystem::create_directories(dir);
    std::vector<Sprite> small, large;
    const uint32_t colours[] = {0xF0E040, 0x40E0F0, 0xF06040, 0x80F060};
    for (int i = 0; i < 4; ++i) {
        std::string index = std::to_string(i);
        small.push_back(MakeSprite(WriteDisc(dir, "bullet" + index + ".png", 16, colours[i]), 16));
        large.push_back(MakeSprite(WriteDisc(dir, "enemy" + index + ".png", 64, colours[i]), 64));
    }

    World world;
    app.Attach(&world);
    world.SetAssets(&AssetDatabase::Default());  // the game's sorting layers
    auto& camObj = world.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0, 0, -10});
    camObj.AddComponent<Camera>();

    Random rng(42);
    // The view is about 17.8 x 10 world units.
    for (int i = 0; i < 10240; ++i) {
        auto& g = world.CreateObject("bullet");
        g.transform().SetPosition({rng.Range(-8.8f, 8.8f), rng.Range(-4.9f, 4.9f), 0});
        g.transform().SetEulerAngles({0, 0, rng.Range(0.f, 360.f)});
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = &small[static_cast<size_t>(i) % small.size()];
        sr.sortingLayerName = "Projectiles";
        if (i % 2) sr.color = {1, 0.8f, 0.8f, 1};
    }
    for (int i = 0; i < 1280; ++i) {
        auto& g = world.CreateObject("enemy");
        g.transform().SetPosition({rng.Range(-8.5f, 8.5f), rng.Range(-4.6f, 4.6f), 0});
        auto& sr = g.AddComponent<SpriteRenderer>();
        sr.sprite = &large[static_cast<size_t>(i) % large.size()];
        sr.sortingLayerName = "Enemies";
        sr.sortingOrder = i % 7;
        sr.flipX = i % 3 == 0;
    }
    std::vector<WorldText*> numbers;
    for (int i = 0; i < 200; ++i) {
        auto& g = world.CreateObject("damage");
        g.transform().SetPosition({rng.Range(-8.f, 8.f), rng.Range(-4.5f, 4.5f), 0});
        auto& t = g.AddComponent<WorldText>();
        t.fontSize = 5.f + static_cast<float>(i % 3) * 5.f;
        t.bold = t.italic = true;
        t.outlineWidth = 0.25f;
        t.color = {1, 0.92f, 0.016f, 1};
        numbers.push_back(&t);
    }
    auto renumber = [&]() {
        for (WorldText* t : numbers) t->text = std::to_string(-static_cast<int>(rng.Range(1, 100000)));
    };
    // Warm-up: every digit of every size gets rasterised once.
    for (int i = 0; i < 30; ++i) {
        renumber();
        world.Step(1.f / 60);
        app.Present();
    }
    uint64_t rasterBefore = app.renderer().stats().glyphRasterisationsTotal;
    std::vector<double> frameMs, presentMs;
    int drawCalls = 0;
    for (auto _ : state) {
        renumber();
        auto t0 = std::chrono::steady_clock::now();
        world.Step(1.f / 60);
        auto tp = std::chrono::steady_clock::now();
        app.Present();
        auto t1 = std::chrono::steady_clock::now();
        presentMs.push_back(std::chrono::duration<double, std::milli>(t1 - tp).count());
        double s = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(s);
        frameMs.push_back(s * 1000);
        drawCalls = std::max(drawCalls, app.renderer().stats().drawCalls);
    }
    std::sort(frameMs.begin(), frameMs.end());
    std::sort(presentMs.begin(), presentMs.end());
    state.counters["present_ms"] = presentMs.empty() ? 0 : presentMs[presentMs.size() / 2];
    const RenderStats& st = app.renderer().stats();
    state.counters["median_ms"] = frameMs.empty() ? 0 : frameMs[frameMs.size() / 2];
    state.counters["draw_calls"] = drawCalls;
    state.counters["sprites_drawn"] = st.sprites;
    state.counters["texts_drawn"] = st.worldTexts;
    state.counters["glyph_rasterisations"] = static_cast<double>(st.glyphRasterisationsTotal - rasterBefore);
    state.counters["software"] = app.softwareRenderer() ? 1 : 0;
    app.Attach(nullptr);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BattleFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();

// With the overlap, the rasterizer draws frame N while frame N+1 is stepped and built: what is
// read back is still the frame just rendered, and what is presented is the previous frame, whole.
#include "WindowTestSupport.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldText.h"

using namespace engine;
using namespace wintest;

namespace {

constexpr int kFrames = 6;

class RasterOverlapTest : public WindowTest {
protected:
    void Build() {
        box = MakeSprite(WritePng(dir, "box.png", 64, 64, 0xFFFF8000, 0xFF20C040), 64, 64);
        for (int i = 0; i < 3; ++i) {
            auto& g = world.CreateObject("box");
            sprites.push_back(&g.AddComponent<SpriteRenderer>());
            sprites.back()->sprite = &box;
        }
        label = &world.CreateObject("label").AddComponent<WorldText>();
        label->color = {1, 1, 0.2f, 1};
        app->renderer().SetRasterThreads(3);
    }
    // Frame i differs from every other: background, places, turns and a text of new glyphs.
    void Pose(int i) {
        camera->backgroundColor = {0.1f * static_cast<float>(i), 0.3f, 0.6f - 0.05f * static_cast<float>(i),
                                   1};
        for (size_t k = 0; k < sprites.size(); ++k) {
            const float t = static_cast<float>(i) + static_cast<float>(k) * 2.5f;
            auto& tr = sprites[k]->sceneObject().transform();
            tr.SetPosition({-6.f + t * 1.1f, 3.5f - t * 0.6f, 0});
            tr.SetEulerAngles({0, 0, 17.f * t});
        }
        label->text = "frame " + std::string(1, static_cast<char>('A' + i)) + std::to_string(i * 37);
        label->sceneObject().transform().SetPosition({-2.f + 0.4f * static_cast<float>(i), -3.f, 0});
    }
    Frame Read() {
        Frame f;
        EXPECT_TRUE(app->renderer().ReadFrame(f.px, f.w, f.h));
        return f;
    }
    // The window's own pixels: the image the last present put on screen.
    Frame Shown() {
        Frame f;
        SDL_Surface* s = SDL_GetWindowSurface(app->window());
        EXPECT_NE(s, nullptr);
        if (!s) return f;
        f.w = s->w;
        f.h = s->h;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        for (int y = 0; y < f.h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                static_cast<size_t>(y) * argb->pitch);
            f.px.insert(f.px.end(), row, row + f.w);
        }
        SDL_FreeSurface(argb);
        return f;
    }
    std::vector<Frame> Reference() {
        app->renderer().SetOverlap(false);
        std::vector<Frame> frames;
        for (int i = 0; i < kFrames; ++i) {
            Pose(i);
            world.Step(0.016f);
            frames.push_back(Read());
        }
        return frames;
    }

    Sprite box;
    std::vector<SpriteRenderer*> sprites;
    WorldText* label = nullptr;
};

// Pixels whose colour differs (alpha aside), or -1 when the sizes do not match.
int Differing(const Frame& a, const Frame& b) {
    if (a.w != b.w || a.h != b.h || a.px.size() != b.px.size()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.px.size(); ++i)
        if ((a.px[i] & 0xFFFFFFu) != (b.px[i] & 0xFFFFFFu)) ++n;
    return n;
}

TEST_F(RasterOverlapTest, ReadingAFrameBackGivesTheFrameJustRenderedPixelForPixel) {
    OPEN_WINDOW_OR_SKIP();
    Build();
    const std::vector<Frame> reference = Reference();
    for (int i = 1; i < kFrames; ++i) ASSERT_GT(Differing(reference[i], reference[i - 1]), 1000) << i;

    app->renderer().SetOverlap(true);
    ASSERT_TRUE(app->renderer().overlap());
    for (int i = 0; i < kFrames; ++i) {
        Pose(i);
        world.Step(0.016f);
        EXPECT_EQ(Differing(Read(), reference[i]), 0) << "frame " << i;
    }
}

TEST_F(RasterOverlapTest, WhatIsPresentedIsThePreviousFrameWhole) {
    OPEN_WINDOW_OR_SKIP();
    Build();
    const std::vector<Frame> reference = Reference();
    // Without the overlap each present shows its own frame.
    Pose(2);
    world.Step(0.016f);
    app->Present();
    EXPECT_EQ(Differing(Shown(), reference[2]), 0);

    app->renderer().SetOverlap(true);
    for (int i = 0; i < kFrames; ++i) {
        Pose(i);
        world.Step(0.016f);
        app->Present();
        // The first overlapped present still shows the last frame drawn before it.
        const Frame& previous = i == 0 ? reference[2] : reference[i - 1];
        EXPECT_EQ(Differing(Shown(), previous), 0) << "present " << i;
    }
    // Reading back completes the frame still being drawn; the next present shows it.
    EXPECT_EQ(Differing(Read(), reference[kFrames - 1]), 0);
    app->Present();
    EXPECT_EQ(Differing(Shown(), reference[kFrames - 1]), 0);
}

TEST_F(RasterOverlapTest, AFrozenWorldHasItsLastFrameOnScreenBeforeTheLoopSleeps) {
    OPEN_WINDOW_OR_SKIP();
    Build();
    const std::vector<Frame> reference = Reference();
    app->renderer().SetOverlap(true);
    Pose(1);
    world.Step(0.016f);
    app->Present();
    Pose(4);
    world.clock().timeScale = 0.f;
    ASSERT_TRUE(app->RunFrame());
    EXPECT_EQ(Differing(Shown(), reference[4]), 0);
}

}  // namespace

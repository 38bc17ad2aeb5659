#pragma once

// The game as the Android build plays it, headless: the runner that `arena-sim --phone` uses,
// set to Android on a phone-shaped screen, with input only from scripted touches (the path of
// arena-sim's "touch <finger> <phase> <x> <y>" lines). Every class state is reset before and
// after each test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ClassState.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"

namespace phonerun {

constexpr float kStep = 1.f / 60.f;

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterComponents();
        engine::ClassState::ResetAll();
    }
    void TearDown() override {
        runner_.reset();
        engine::ClassState::ResetAll();
    }

    // A phone of this screen; false when the scene is missing.
    bool Start(int width, int height, const std::string& scene = "SampleScene", uint64_t seed = 7) {
        runner_.reset();
        engine::ClassState::ResetAll();
        engine::HeadlessOptions options;
        options.scene = scene;
        options.step = kStep;
        options.seconds = kStep;  // one frame a Run
        options.seed = seed;
        options.platform = engine::PlatformKind::Android;
        options.screenWidth = width;
        options.screenHeight = height;
        runner_ = std::make_unique<engine::HeadlessRunner>(engine::AssetDatabase::Default(), options);
        world().input().SetScript(std::make_unique<engine::ScriptedInput>());
        return runner_->Begin();
    }

    engine::World& world() { return runner_->world(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner_->Run();
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kStep))); }

    // A touch in the next frame, through the input script.
    void Touch(int finger, engine::TouchPhase phase, engine::Vec2 at) {
        world().input().script()->AtFrame(world().input().frame() + 1,
                                          engine::TouchAction{finger, phase, at});
    }
    // Down and up in frames of their own, then a frame for what the tap changed to show.
    void Tap(int finger, engine::Vec2 at) {
        Touch(finger, engine::TouchPhase::Began, at);
        Frames(1);
        Touch(finger, engine::TouchPhase::Ended, at);
        Frames(2);
    }
    // A tap in the middle of the named element; it must be shown.
    void TapOn(int finger, const char* path) {
        engine::SceneObject* target = world().Find(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path << " is not shown";
        Tap(finger, Centre(*target));
    }

    static engine::Rect ScreenRectOf(engine::SceneObject& g) {
        return g.GetComponent<engine::RectTransform>()->screenRect();
    }
    static engine::Vec2 Centre(engine::SceneObject& g) {
        const engine::Rect r = ScreenRectOf(g);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

private:
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace phonerun

#pragma once

// The real battle scene with the pause menu's parts at hand: its window, labels and buttons by
// path, clicks in the middle of a control through the event system, key presses and typing.
#include <algorithm>
#include <string>

#include "BattleSceneFixture.h"
#include "Script/DebugScript.h"
#include "Script/UI/Modifier.h"
#include "Script/UI/Pause.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace pausescene {

inline constexpr const char* kWindow = "PauseMenu/PauseWindow";
inline constexpr const char* kPanel = "PauseMenu/PauseWindow/Window";
inline constexpr const char* kSpawnPanel = "PauseMenu/PauseWindow/ModifierUI";

class Fixture : public battlescene::Fixture {
protected:
    Fixture() : battlescene::Fixture(20241225) {}

    void SetUp() override {
        battlescene::Fixture::SetUp();
        DebugScript::DebugUIActive = false;
        world.platform().screen().ReportWindow(1280, 720, engine::FullScreenMode::Windowed);
        ASSERT_TRUE(world.LoadSceneNow("SampleScene"));
        Frame();
        pause = world.FindComponent<Pause>();
        ASSERT_NE(pause, nullptr);
    }
    void TearDown() override {
        DebugScript::DebugUIActive = false;
        battlescene::Fixture::TearDown();
    }

    engine::SceneObject* At(const std::string& path) const { return world.Find(path); }
    std::string TextAt(const std::string& path) const {
        engine::SceneObject* o = At(path);
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    bool WindowShown() const {
        engine::SceneObject* w = At(kWindow);
        return w && w->activeSelf();
    }
    float Scale() const { return engine::Time::timeScale(); }

    void Press(engine::KeyCode key) {
        world.input().QueueKey(key, true);
        Frame();
        world.input().QueueKey(key, false);
        Frame();
    }
    // A left click in the middle of the control, as the mouse makes it.
    void Click(const std::string& path) {
        engine::SceneObject* target = At(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path << " is hidden";
        const engine::Rect r = target->GetComponent<engine::RectTransform>()->screenRect();
        world.input().QueueMouseMove({r.x + r.width / 2, r.y + r.height / 2});
        Frame();
        world.input().QueueMouseButton(0, true);
        Frame();
        world.input().QueueMouseButton(0, false);
        Frame();
        Frame();  // the labels a click changed are refreshed by the next frame tick
    }
    // Clicks into a text field (which selects its text) and types over it.
    void TypeInto(const std::string& path, const std::string& text) {
        Click(path);
        world.input().QueueText(text);
        Frame();
    }
    int Played(const char* clip) {
        const auto& played = static_cast<engine::HeadlessAudio&>(world.audio()).played();
        return static_cast<int>(std::count_if(
            played.begin(), played.end(), [clip](const engine::PlayedSound& s) { return s.clip == clip; }));
    }
    void ClearSounds() { static_cast<engine::HeadlessAudio&>(world.audio()).Clear(); }

    Pause* pause = nullptr;
};

}  // namespace pausescene

#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"

// The pause menu. Completed with the HUD and menus; the game manager finds it in the scene at
// creation, and the movement's speed key reaches it through the manager.
class Pause : public engine::Component {
    ENGINE_COMPONENT(Pause, engine::Component)
public:
    static void Describe(engine::TypeBuilder<Pause>& t);

    // Back to the values a fresh run starts with.

    static void ResetClassState();

    static bool Speed;
    static bool isPause;
    static float TargetSpeed;

    int32_t Num = 5;
    engine::Handle<engine::Text> HpText;
    engine::Handle<engine::Text> MaxHpText;
    engine::Handle<engine::Text> HPTOSUNText;
    engine::Handle<engine::SceneObject> PauseWindow;

    // Stops the game and opens the window with the statistics; refused after the game is over
    // and while already paused.
    void OnPause();
    // Resumes the game.
    void Back();
    // Toggles fast-forward; the new time scale takes effect at the next frame tick or on resume.
    void OnSpeed();
    // Trades half of the character's health and maximum health for sun, a few times a battle.
    void HPTOSUN();

private:
    void RefusalFeedback();
};

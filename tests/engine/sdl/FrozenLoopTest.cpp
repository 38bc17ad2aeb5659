// A frozen world (time scale 0: pause, game over) still answers the player: the window loop
// sleeps between frames but a key press reaches the world on the very next frame.
#include "WindowTestSupport.h"

#include "engine/input/Input.h"
#include "engine/scene/Component.h"

using namespace engine;
using namespace wintest;

namespace {

class KeyProbe : public Component {
public:
    ENGINE_COMPONENT(KeyProbe, Component)

public:
    void OnTick() override {
        ++ticks;
        if (input::KeyPressed(KeyCode::J)) ++presses;
    }
    int ticks = 0;
    int presses = 0;
};

class FrozenLoopTest : public WindowTest {};

void PushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

TEST_F(FrozenLoopTest, AKeyPressWhileFrozenReachesTheWorldOnTheNextFrame) {
    OpenWindow();
    KeyProbe& probe = world.CreateObject("Probe").AddComponent<KeyProbe>();
    world.clock().timeScale = 0.f;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app->RunFrame());  // past the freeze's first frames
    const int ticksBefore = probe.ticks;
    EXPECT_EQ(probe.presses, 0);

    // Each case: a press and a release, then one frame must show the press.
    for (int round = 1; round <= 3; ++round) {
        PushKey(SDLK_j, true);
        ASSERT_TRUE(app->RunFrame());
        EXPECT_EQ(probe.presses, round) << "round " << round;
        PushKey(SDLK_j, false);
        ASSERT_TRUE(app->RunFrame());
    }
    EXPECT_EQ(probe.ticks, ticksBefore + 6) << "a frozen world still runs its frames";
}

}  // namespace

// CPU use of the real window loop, playing and frozen: the battle scene in a window (needs a
// display, e.g. xvfb-run), played for a span, then paused with Escape as a player would, then
// resumed until the house falls and left at the game-over panel. Prints the share of one core
// each phase took and how many frames it drew. A figure, never a pass or fail.
//
//   SDL_AUDIODRIVER=dummy xvfb-run -a bench_window_idle [--seconds S]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "BattleBench.h"
#include "GameRegistry.h"
#include "Script/GameManager.h"
#include "Script/Player/House.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlHost.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

// Runs the window's frames for `seconds` of wall time and prints what they cost.
void Measure(engine::SdlHost& host, const char* phase, double seconds, bool keepAlive) {
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    long frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        if (keepAlive) bench::KeepAlive(engine::World::Current());
        if (!host.RunFrame()) break;
        ++frames;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-10s %5.1f s  cpu %5.1f %% of a core  %6.1f frames/s  time scale %.2f\n", phase, wall,
                100.0 * (CpuSeconds() - cpu0) / wall, static_cast<double>(frames) / wall,
                static_cast<double>(engine::World::Current().clock().timeScale));
}

void Tap(engine::SdlHost& host, engine::KeyCode key) {
    engine::World& world = engine::World::Current();
    world.input().QueueKey(key, true);
    host.RunFrame();
    world.input().QueueKey(key, false);
    host.RunFrame();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    if (argc == 3 && std::string_view(argv[1]) == "--seconds") seconds = std::atof(argv[2]);
    if (argc != 1 && (argc != 3 || seconds <= 0)) {
        std::fprintf(stderr, "usage: bench_window_idle [--seconds S]\n");
        return 2;
    }
    game::RegisterComponents();
    engine::Random::InitState(7);
    engine::World world;
    engine::AssetDatabase& assets = engine::AssetDatabase::Default();
    assets.AttachTo(world);
    engine::SdlHost host(world, assets);
    if (!host.ok()) {
        std::fprintf(stderr, "bench_window_idle: cannot open a window: %s\n", host.error().c_str());
        return 1;
    }
    if (!world.LoadSceneNow("SampleScene")) {
        std::fprintf(stderr, "bench_window_idle: no battle scene in the assets\n");
        return 1;
    }
    Spawn::SetTotalTimer(bench::BattleOptions{}.clock);

    Measure(host, "playing", seconds, true);
    Tap(host, engine::KeyCode::Escape);
    Measure(host, "paused", seconds, true);
    Tap(host, engine::KeyCode::Space);  // resumes
    // The late waves take the house in a few seconds once it is no longer refilled.
    if (House* house = House::instance.get()) house->currentHealth = 1.f;
    const auto giveUp = Clock::now() + std::chrono::seconds(60);
    while (GameManager::gameState != GameManager::GameStateType::Dead && Clock::now() < giveUp)
        host.RunFrame();
    if (GameManager::gameState != GameManager::GameStateType::Dead) {
        std::fprintf(stderr, "bench_window_idle: the game did not end\n");
        return 1;
    }
    Measure(host, "game over", seconds, false);
    return 0;
}

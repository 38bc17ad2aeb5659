// Headless runner: plays a scene without a window for a span of game time and prints a summary;
// optionally with scripted input, shown in a window, and with screenshots of chosen moments.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "GameRegistry.h"
#include "Script/GameManager.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptParseError.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/WindowModule.h"
#include "engine/scene/LoadError.h"

namespace {

constexpr const char* kUsage =
    "Usage: arena-sim [--scene NAME] [--seconds S] [--step DT] [--seed N] [--input FILE]\n"
    "                 [--screenshot PATH] [--shot-at S]... [--window] [--clock S] [--hour H] [--sun N]\n"
    "\n"
    "Runs a scene headless (fixed step, fixed seed, no sound device) for S seconds of game\n"
    "time and prints one line: frames, game seconds, wall seconds, objects, objects per tag.\n"
    "A game over ends the run early (once the input script has nothing left to do); the line\n"
    "then ends with \"game_over_s=T score=N\": the game time of the game over and its score.\n"
    "A window or screenshots load the SDL backend from arena_sdl_plugin.so beside arena-sim.\n"
    "\n"
    "  --scene NAME       scene to load (default: none, an empty world)\n"
    "  --seconds S        game time to run (default 10)\n"
    "  --step DT          fixed frame step in seconds (default 0.016666)\n"
    "  --seed N           random seed (default 1)\n"
    "  --input FILE       scripted input, lines like \"0.5 down J\", \"2.0 mouse 640 360\"\n"
    "  --screenshot PATH  draw the last frame (or each --shot-at moment) to PNG; needs a display\n"
    "                     (use xvfb-run); PATH may hold {} for the moment in seconds\n"
    "  --shot-at S        a moment of unscaled run time to take a screenshot at (repeatable)\n"
    "  --window           show the run in a window while it plays (as fast as it can draw)\n"
    "  --clock S          start the battle's game clock at S seconds (later waves, tougher enemies)\n"
    "  --hour H           start the day-night cycle at hour H (0..24; night is before 6 and from 18)\n"
    "  --sun N            the battle's sun after its first frame (to try the cards)\n"
    "  --help             this text\n";

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "arena-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

struct Options {
    engine::HeadlessOptions run;
    std::string inputFile;
    std::string screenshot;
    std::vector<double> shotsAt;
    bool window = false;
    double clock = -1;
    double hour = -1;
    int64_t sun = -1;
};

// Returns an error message, or empty when the arguments are good.
std::string ParseArgs(int argc, char** argv, Options& o, bool& help) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return {};
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (i + 1 >= argc) return "missing value after " + std::string(arg);
        std::string_view value = argv[++i];
        bool ok = true;
        double at = 0;
        if (arg == "--scene") {
            o.run.scene = value;
        } else if (arg == "--seconds") {
            ok = ParseNumber(value, o.run.seconds) && o.run.seconds >= 0;
        } else if (arg == "--step") {
            ok = ParseNumber(value, o.run.step) && o.run.step > 0;
        } else if (arg == "--seed") {
            ok = ParseNumber(value, o.run.seed);
        } else if (arg == "--input") {
            o.inputFile = value;
        } else if (arg == "--screenshot") {
            o.screenshot = value;
        } else if (arg == "--clock") {
            ok = ParseNumber(value, o.clock) && o.clock >= 0;
        } else if (arg == "--hour") {
            ok = ParseNumber(value, o.hour) && o.hour >= 0 && o.hour <= 24;
        } else if (arg == "--sun") {
            ok = ParseNumber(value, o.sun) && o.sun >= 0 && o.sun <= UINT32_MAX;
        } else if (arg == "--shot-at") {
            ok = ParseNumber(value, at) && at >= 0;
            o.shotsAt.push_back(at);
        } else {
            return "unknown option " + std::string(arg);
        }
        if (!ok) return "bad value for " + std::string(arg) + ": " + std::string(value);
    }
    return {};
}

std::string ShotPath(const std::string& pattern, double at) {
    size_t brace = pattern.find("{}");
    if (brace == std::string::npos) return pattern;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", at);
    return pattern.substr(0, brace) + buf + pattern.substr(brace + 2);
}

int Run(const Options& o) {
    engine::HeadlessRunner runner(engine::AssetDatabase::Default(), o.run);
    engine::World& world = runner.world();
    const engine::ScriptedInput* script = nullptr;
    if (!o.inputFile.empty()) {
        auto parsed = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::ParseFile(o.inputFile));
        script = parsed.get();
        world.input().SetScript(std::move(parsed));
    }
    if (!runner.Begin()) return Fail("no such scene: " + o.run.scene);
    if (o.clock >= 0) Spawn::SetTotalTimer(o.clock);

    // The window libraries load only now, from the backend's module, and only when asked for.
    std::unique_ptr<engine::RunWindow> window;
    if (o.window || !o.screenshot.empty()) {
        std::string error;
        window = engine::OpenRunWindow(world, engine::AssetDatabase::Default(), {.visible = o.window}, error);
        if (!window) {
            std::fprintf(stderr, "arena-sim: cannot open a window: %s\n", error.c_str());
            return 1;
        }
    }
    std::vector<double> shots = o.shotsAt;
    if (!o.screenshot.empty() && shots.empty()) shots.push_back(o.run.seconds);
    size_t nextShot = 0;
    double elapsed = 0;
    auto takeDueShots = [&] {
        while (window && nextShot < shots.size() && shots[nextShot] <= elapsed + 1e-9) {
            std::string path = ShotPath(o.screenshot, shots[nextShot]);
            if (!window->SaveScreenshot(path))
                std::fprintf(stderr, "arena-sim: cannot write %s\n", path.c_str());
            ++nextShot;
        }
    };
    bool hourSet = o.hour < 0;
    bool sunSet = o.sun < 0;
    int framesRun = 0;
    // A game over freezes the world: stepping on changes nothing unless the script acts.
    auto gameOver = [&](engine::World&) {
        return GameManager::gameState == GameManager::GameStateType::Dead &&
               (!script || script->finished()) && nextShot >= shots.size();
    };
    auto beforeFrame = [&](engine::World&) {
        // The cycle sets its own clock when it starts: move it once that has happened.
        if (!hourSet && DayNightCycle::Instance) {
            DayNightCycle& cycle = *DayNightCycle::Instance;
            cycle.timeOfDay = static_cast<float>(o.hour / 24.0) * cycle.DayLength;
            hourSet = true;
        }
        // The battle's first frame sets its starting sun; the asked-for sun replaces it after.
        if (!sunSet && framesRun++ == 1) {
            GameManager::Sun = static_cast<uint32_t>(o.sun);
            sunSet = true;
        }
        takeDueShots();
        if (o.window) window->PumpEvents();
        elapsed += o.run.step;
    };
    engine::HeadlessSummary summary = runner.Run(beforeFrame, gameOver);
    takeDueShots();
    std::string line = summary.Line();
    if (summary.stopped)
        line += fmt::format(" game_over_s={:.2f} score={}", summary.gameSeconds, ReStart::GameScore);
    std::puts(line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (std::string error = ParseArgs(argc, argv, options, help); !error.empty()) return Fail(error);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::sort(options.shotsAt.begin(), options.shotsAt.end());
    // A moment past the end would never be photographed: say so rather than finish without it.
    if (!options.shotsAt.empty() && options.shotsAt.back() > options.run.seconds + 1e-9) {
        char message[128];
        std::snprintf(message, sizeof message, "--shot-at %g is after the end of the run (--seconds %g)",
                      options.shotsAt.back(), options.run.seconds);
        return Fail(message);
    }
    game::RegisterComponents();
    try {
        return Run(options);
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena-sim: %s\n", e.what());
    } catch (const engine::ScriptParseError& e) {
        std::fprintf(stderr, "arena-sim: %s\n", e.what());
    }
    return 1;
}

// Headless runner: plays a scene without a window for a span of game time and prints a summary;
// optionally with scripted input, shown in a window, and with screenshots of chosen moments.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "Bot/PlayBot.h"
#include "GameRegistry.h"
#include "Replay.h"
#include "RunReport.h"
#include "Script/GameManager.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/ReStart.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptParseError.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PhoneScreen.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowModule.h"
#include "engine/scene/LoadError.h"

namespace {

constexpr const char* kUsage =
    "Usage: arena-sim [--scene NAME] [--seconds S] [--step DT] [--seed N] [--input FILE]\n"
    "                 [--screenshot PATH] [--shot-at S]... [--window] [--clock S] [--hour H] [--sun N]\n"
    "                 [--data DIR] [--report FILE] [--bot]\n"
    "                 [--phone [WxH]]\n"
    "                 [--record FILE | --replay FILE] [--hash]\n"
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
    "  --data DIR         the game's data folder (settings, records); without it nothing is\n"
    "                     read from or written to one\n"
    "  --report FILE      write a run report (JSON): a sample per second of game time and a\n"
    "                     summary (survival, score, kills by kind, sun earned and spent)\n"
    "  --bot              a built-in player plays through the input queue (after any --input)\n"
    "  --phone [WxH]      play as the Android build on a phone's screen (default 2400x1080): touch\n"
    "                     controls, target 120 fps; scripted positions are in its pixels, and in\n"
    "                     the window the mouse is one finger\n"
    "  --record FILE      write a replay of the run: build id, seed, start options, every frame's input\n"
    "  --replay FILE      play a replay made by this build (arena or arena-sim) instead of the options;\n"
    "                     exit code 2 for a file of another build or format, truncated or corrupt\n"
    "  --hash             print \"hash <t> <hex>\" of the world state each second of unscaled time and\n"
    "                     \"hash end <hex>\" after the last frame\n"
    "  --help             this text\n";

// Succeeds only when the whole text is one number: from_chars stops at the first character it
// cannot use, so "10s" leaves ptr on the "s" and is rejected, as are empty text, a leading space
// and a value too big for T.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The logical screen of a desktop window.
constexpr int kLogicalWidth = 1920;
constexpr int kLogicalHeight = 1080;

// For mistakes on the command line: the usage text follows the message, and the result is the exit
// code 2 that callers return directly. Failures during a run print their own message without the
// usage.
int Fail(const std::string& message) {
    std::fprintf(stderr, "arena-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The command line in parsed form. A negative clock, hour or sun means the option was not given;
// ParseArgs refuses negative values for all three, so a user's value cannot be mistaken for that
// mark.
struct Options {
    engine::HeadlessOptions run;
    std::string inputFile;
    std::string screenshot;
    std::vector<double> shotsAt;
    bool window = false;
    double clock = -1;
    double hour = -1;
    int64_t sun = -1;
    std::string dataFolder;
    std::string reportFile;
    bool bot = false;
    std::optional<engine::PhoneScreen> phone;
    ReplayArgs replay;
};

// --phone takes its size only when one follows; a mistyped size is an error, not an option.
std::string ParsePhone(int argc, char** argv, int& i, Options& o) {
    // Set first, so a bare --phone keeps the default screen when the function returns early below.
    o.phone = engine::PhoneScreen{};
    if (i + 1 >= argc || argv[i + 1][0] == '-') return {};
    // i is the caller's loop index, so advancing it here also makes ParseArgs skip the size. An
    // unreadable size leaves o.phone empty, which the next line turns into the error message.
    o.phone = engine::PhoneScreen::Parse(argv[++i]);
    return o.phone ? std::string() : "bad value for --phone: " + std::string(argv[i]) + " (want WxH)";
}

// Returns an error message, or empty when the arguments are good.
std::string ParseArgs(int argc, char** argv, Options& o, bool& help) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            // Help ends the parsing at once, so later arguments are not checked; a mistake before
            // it has already returned its error.
            help = true;
            return {};
        }
        if (arg == "--window") {
            o.window = true;
            continue;
        }
        if (arg == "--bot") {
            o.bot = true;
            continue;
        }
        if (arg == "--phone") {
            if (std::string error = ParsePhone(argc, argv, i, o); !error.empty()) return error;
            continue;
        }
        // Options without a value have to be recognised before this point, because from the next
        // line on the following word is taken as the value. That check comes before the name is
        // looked up, so an unknown option in last place is reported as missing its value.
        if (ReplayArgs::IsFlag(arg, o.replay)) continue;
        if (i + 1 >= argc) return "missing value after " + std::string(arg);
        std::string_view value = argv[++i];
        bool ok = true;
        double at = 0;
        // The empty body is deliberate: a true result means the replay arguments have taken the
        // option, and the chain must not go on to call it unknown.
        if (ReplayArgs::TakeOption(arg, value, o.replay)) {
        } else if (arg == "--scene") {
            o.run.scene = value;
        } else if (arg == "--seconds") {
            // The range test also turns away "nan", which from_chars accepts for a double, since
            // each comparison with it is false.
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
            // Parsed into 64 bits so that a number above UINT32_MAX can be seen and refused here;
            // the later cast to uint32_t in Run then loses nothing.
            ok = ParseNumber(value, o.sun) && o.sun >= 0 && o.sun <= UINT32_MAX;
        } else if (arg == "--report") {
            o.reportFile = value;
        } else if (arg == "--data") {
            o.dataFolder = value;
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

// The file is closed even after a short write, and the result of fclose counts too, because
// buffered data may reach the disk only then. Binary mode keeps line ends as they are in the text.
bool WriteText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

// Puts the moment in place of the first "{}": "shot{}.png" at 2.5 gives "shot2.5.png". A pattern
// without braces comes back unchanged, so several moments then share one path. %g keeps six
// significant digits, so moments that differ only beyond those share a name as well.
std::string ShotPath(const std::string& pattern, double at) {
    size_t brace = pattern.find("{}");
    if (brace == std::string::npos) return pattern;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", at);
    return pattern.substr(0, brace) + buf + pattern.substr(brace + 2);
}

// Plays one run from start to end and returns the exit code. The options are taken by value
// because a replay overwrites some of them with its own start values.
int Run(Options o) {
    std::optional<engine::HeadlessRunner> runner;  // goes after the replay that holds its world
    SimReplay replay(o.replay);
    // Carries the start options both ways: filled from the command line here, and read back after
    // Load when a replay is played.
    RunStart start{"arena-sim", o.run.scene, o.clock, o.hour, o.sun, ""};
    if (o.phone) start.phone = fmt::format("{}x{}", o.phone->width, o.phone->height);
    if (std::string error = replay.Load(o.run, start); !error.empty()) {
        std::fprintf(stderr, "arena-sim: %s\n", error.c_str());
        return 2;
    }
    if (replay.replaying()) {
        if (!o.inputFile.empty()) return Fail("--input and --replay cannot be combined");
        if (o.bot) return Fail("--bot and --replay cannot be combined");
        o.clock = start.clock;
        o.hour = start.hour;
        o.sun = start.sun;
        // An empty phone text stands for a desktop run, so it clears a --phone given on the
        // command line.
        o.phone = start.phone.empty() ? std::nullopt : engine::PhoneScreen::Parse(start.phone);
    }
    engine::HeadlessOptions run = o.run;
    // Live input is switched off during a replay, so that the keyboard and mouse of a visible
    // window do not mix with the recorded input.
    engine::RunWindowOptions windowOptions{.visible = o.window, .liveInput = !replay.replaying()};
    // Without a window the interface lays out on the screen a window would show, so a script's
    // positions mean the same with and without one.
    run.screenWidth = kLogicalWidth;
    run.screenHeight = kLogicalHeight;
    if (o.phone) {
        run.platform = engine::PlatformKind::Android;
        // The run and the window get the same size, so a position in a script means the same pixel
        // in both.
        run.screenWidth = windowOptions.phoneWidth = o.phone->width;
        run.screenHeight = windowOptions.phoneHeight = o.phone->height;
    }
    // Built only now because the platform and screen size above can depend on the loaded replay.
    runner.emplace(engine::AssetDatabase::Default(), run);
    engine::World& world = runner->world();
    const engine::ScriptedInput* script = nullptr;
    if (!o.inputFile.empty()) {
        auto parsed = std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::ParseFile(o.inputFile));
        // The world takes ownership of the script on the next line; this plain pointer is kept so
        // that gameOver can ask whether the script is finished.
        script = parsed.get();
        world.input().SetScript(std::move(parsed));
    }
    if (!replay.Attach(*runner, start, o.run.step, o.run.seconds)) return 1;
    if (!runner->Begin()) return Fail("no such scene: " + o.run.scene);
    if (o.clock >= 0) Spawn::SetTotalTimer(o.clock);

    // The window libraries load only now, from the backend's module, and only when asked for.
    std::unique_ptr<engine::RunWindow> window;
    // Screenshots need a window to draw in even without --window; windowOptions.visible is false
    // in that case.
    if (o.window || !o.screenshot.empty()) {
        std::string error;
        window = engine::OpenRunWindow(world, engine::AssetDatabase::Default(), windowOptions, error);
        if (!window) {
            std::fprintf(stderr, "arena-sim: cannot open a window: %s\n", error.c_str());
            return 1;
        }
    }
    // Only the folder asked for (a replay's own, holding its recorded files): a window would
    // otherwise bring the player's own folder, and a run must neither depend on nor change the
    // player's settings and records.
    world.platform().SetPersistentDataPath(replay.replaying() ? replay.dataFolder() : o.dataFolder);
    std::vector<double> shots = o.shotsAt;
    // Without --shot-at the single picture belongs to the end of the run. It stays pending until
    // then, and gameOver waits for pending shots, so such a run is not cut short by a game over.
    if (!o.screenshot.empty() && shots.empty()) shots.push_back(o.run.seconds);
    size_t nextShot = 0;
    // Unscaled run time, advanced by one step per frame in beforeFrame whatever the game does to
    // its own time scale.
    double elapsed = 0;
    auto takeDueShots = [&] {
        // The small tolerance absorbs rounding in the summed steps: ten steps of 0.1 add up to
        // slightly less than 1, yet a shot at 1 must still be due. The loop takes each moment that
        // has become due, so two that fall within one frame both get a picture.
        while (window && nextShot < shots.size() && shots[nextShot] <= elapsed + 1e-9) {
            std::string path = ShotPath(o.screenshot, shots[nextShot]);
            if (!window->SaveScreenshot(path))
                std::fprintf(stderr, "arena-sim: cannot write %s\n", path.c_str());
            // Advances after a failed save too; otherwise the same shot would be tried forever.
            ++nextShot;
        }
    };
    std::unique_ptr<RunReport> report;
    if (!o.reportFile.empty()) report = std::make_unique<RunReport>(o.run.seed, o.clock >= 0 ? o.clock : 0.0);
    int framesDone = 0;
    std::unique_ptr<PlayBot> bot;
    if (o.bot) bot = std::make_unique<PlayBot>();
    // Both flags mean "nothing left to do", so they start out true when the option was not given.
    bool hourSet = o.hour < 0;
    bool sunSet = o.sun < 0;
    int framesRun = 0;
    // A game over freezes the world: stepping on changes nothing unless the script acts.
    auto gameOver = [&](engine::World&) {
        // A replay plays to its end: the recorded session may go on past a game over.
        return !replay.replaying() && GameManager::gameState == GameManager::GameStateType::Dead &&
               (!script || script->finished()) && nextShot >= shots.size();
    };
    // Called before each frame, so what it sees is the state left by the previous one. The order
    // matters: sample the finished frame, let the bot act for the next, apply the asked-for sun,
    // take pictures, and only then move elapsed on to the end of the frame about to run.
    auto beforeFrame = [&](engine::World&) {
        // The cycle sets its own clock when it starts: move it once that has happened.
        if (!hourSet && DayNightCycle::Instance) {
            DayNightCycle& cycle = *DayNightCycle::Instance;
            // The hour becomes a fraction of the cycle's own day length: hour 6 is 6 / 24, a
            // quarter of DayLength.
            cycle.timeOfDay = static_cast<float>(o.hour / 24.0) * cycle.DayLength;
            hourSet = true;
        }
        // The first call has no finished frame behind it, so sampling starts with the second. The
        // last frame gets no further call and is left to Finish after the run.
        if (report && framesDone > 0) report->AfterFrame(world, elapsed);
        if (bot) bot->Think(world);
        ++framesDone;
        // The battle's first frame sets its starting sun; the asked-for sun replaces it after.
        if (!sunSet && framesRun++ == 1) {
            GameManager::Sun = static_cast<uint32_t>(o.sun);
            sunSet = true;
            if (report) report->Rebase();
        }
        // elapsed still holds the time of the frames already played. With a step of 0.5 a shot at
        // 1 is taken on the third call, after two frames, and a shot at 0 before the first frame.
        takeDueShots();
        if (o.window) window->PumpEvents();
        elapsed += o.run.step;
    };
    engine::HeadlessSummary summary = runner->Run(beforeFrame, gameOver);
    // A moment at the very end becomes due only after the last frame, when beforeFrame is not
    // called again.
    takeDueShots();
    if (report) {
        report->Finish(world, elapsed);
        // A report that cannot be written is only mentioned on stderr; the summary and exit code
        // stay those of the run.
        if (!WriteText(o.reportFile, report->Json()))
            std::fprintf(stderr, "arena-sim: cannot write the report %s\n", o.reportFile.c_str());
    }
    // Runs before the summary is printed, so a failure here ends with code 1 and no summary line.
    if (!replay.Finish(world)) return 1;
    std::string line = summary.Line();
    if (summary.stopped)
        line += fmt::format(" game_over_s={:.2f} score={}", summary.gameSeconds, ReStart::GameScore);
    std::puts(line.c_str());
    return 0;
}

}  // namespace

// Checks the arguments, then hands over to Run. The exit code is 2 for bad arguments or a replay
// that does not load, 1 for a run that failed, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    bool help = false;
    if (std::string error = ParseArgs(argc, argv, options, help); !error.empty()) return Fail(error);
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // takeDueShots looks only at the next entry, so an early moment listed behind a later one
    // would be taken late. The check below also relies on the last entry being the largest.
    std::sort(options.shotsAt.begin(), options.shotsAt.end());
    // A moment past the end would never be photographed: say so rather than finish without it.
    if (!options.shotsAt.empty() && options.shotsAt.back() > options.run.seconds + 1e-9) {
        char message[128];
        std::snprintf(message, sizeof message, "--shot-at %g is after the end of the run (--seconds %g)",
                      options.shotsAt.back(), options.run.seconds);
        return Fail(message);
    }
    game::RegisterComponents();
    // Errors in a scene or an input script surface as exceptions from inside Run. They are printed
    // without the usage text, because the command line itself was well formed.
    try {
        return Run(options);
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena-sim: %s\n", e.what());
    } catch (const engine::ScriptParseError& e) {
        std::fprintf(stderr, "arena-sim: %s\n", e.what());
    }
    return 1;
}

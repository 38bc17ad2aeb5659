// The game: opens the title scene (or the battle when there is none) in a window.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "Bot/PlayBot.h"
#include "GameRegistry.h"
#include "RunStart.h"
#include "Title/Script/UI/Setting.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptParseError.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PhoneScreen.h"
#include "engine/platform/Platform.h"
#include "engine/replay/ReplayDataFolder.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAssetFiles.h"
#include "engine/sdl/SdlHost.h"

#ifndef ARENA_VERSION
// Used when the build defines no version, so --version still prints a line ("arena 0").
#define ARENA_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: arena [--help] [--version] [--phone [WxH]] [--bot] [--record FILE | --replay FILE]\n"
    "             [--hash] [--input FILE] [--seconds S]\n"
    "\n"
    "Plays the arena shooter in a window, starting at the title screen.\n"
    "Settings are kept in settings.json in the game's data folder.\n"
    "\n"
    "  -h, --help       show this text and exit\n"
    "      --version    show the version and exit\n"
    "      --phone [WxH]  play it as on an Android phone with a WxH screen (default 2400x1080):\n"
    "                   touch controls and the on-screen joystick, 120 frames per second; the\n"
    "                   window shows the phone's screen scaled to fit and the mouse is one finger\n"
    "      --bot        watch the built-in player: it starts a battle and plays it\n"
    "      --record FILE  write a replay of the session: build id, seed, settings, every frame's\n"
    "                   step and input (play it with --replay here or with arena-sim --replay)\n"
    "      --replay FILE  play a replay made by this build; live input is ignored (closing the\n"
    "                   window still quits); exit code 2 for a file of another build or format,\n"
    "                   truncated or corrupt\n"
    "      --hash       print \"hash <t> <hex>\" of the world state each second of unscaled time\n"
    "                   and \"hash end <hex>\" at the end\n"
    "      --input FILE   play an input script as arena-sim does (README \"Headless input scripts\")\n"
    "      --seconds S  quit after S seconds of unscaled time\n";

// What Main does after parsing: Play starts the game, Exit ends with code 0, Fail ends with code 2
// after ReadFlags has printed the reason.
enum class Flags { Play, Exit, Fail };

// The parsed command line. An empty string means the option was not given, which is why TakeValue
// refuses empty file names.
struct Args {
    std::string record;
    std::string replay;
    std::string input;
    bool hash = false;
    bool bot = false;
    // Negative means no time limit. Zero is a real limit, so it cannot serve as the unset value.
    double seconds = -1;
    std::optional<engine::PhoneScreen> phone;
};

// Keep this list in step with the branches of TakeValue: an option named only there is reported as
// unknown, and one named only here always fails as lacking its value.
bool IsValueOption(std::string_view arg) {
    return arg == "--record" || arg == "--replay" || arg == "--input" || arg == "--seconds";
}

bool TakeValue(std::string_view arg, std::string_view value, Args& a) {
    if (arg == "--record") {
        a.record = value;
    } else if (arg == "--replay") {
        a.replay = value;
    } else if (arg == "--input") {
        a.input = value;
    } else if (arg == "--seconds") {
        // The whole text has to be a number: for "5s" parsing stops at the "s", end falls short of
        // the end of the text, and the value is refused. The comparison with 0 turns away negative
        // numbers and also NaN, which compares false.
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), a.seconds);
        return ec == std::errc() && end == value.data() + value.size() && a.seconds >= 0;
    } else {
        return false;
    }
    return !value.empty();
}

// Every argument is checked before any is acted on, so a mistyped flag is never ignored; exit
// code 2 for anything unknown, as command-line tools do.
Flags ReadFlags(int argc, char** argv, Args& a) {
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--hash") {
            a.hash = true;
        } else if (arg == "--bot") {
            a.bot = true;
        } else if (arg == "--phone") {
            // The default size stands when --phone comes last or is followed by another option.
            a.phone = engine::PhoneScreen{};
            // The size is optional; what follows is one only when it is not another option.
            if (i + 1 < argc && argv[i + 1][0] != '-' && !(a.phone = engine::PhoneScreen::Parse(argv[++i]))) {
                // The index has already moved on to the size, so this prints the rejected text and
                // not "--phone".
                std::fprintf(stderr, "arena: bad screen size '%s' for --phone (want WxH, e.g. 2400x1080)\n",
                             argv[i]);
                return Flags::Fail;
            }
        } else if (IsValueOption(arg)) {
            if (i + 1 >= argc || !TakeValue(arg, argv[i + 1], a)) {
                std::fprintf(stderr, "arena: '%s' needs a %s\nTry 'arena --help'.\n", argv[i],
                             arg == "--seconds" ? "number of seconds, 0 or more" : "file name");
                return Flags::Fail;
            }
            // Steps over the value just taken, which the loop would otherwise read as an option.
            ++i;
        } else {
            std::fprintf(stderr, "arena: unknown option '%s'\nTry 'arena --help'.\n", argv[i]);
            return Flags::Fail;
        }
    }
    // Checked after the loop so that the order of the options does not matter. A replay brings its
    // own input, so a script would compete with it.
    if (!a.replay.empty() && (!a.record.empty() || !a.input.empty())) {
        std::fputs("arena: --replay cannot be combined with --record or --input\n", stderr);
        return Flags::Fail;
    }
    // Reached only when every argument was valid, so "--help --bogus" fails instead of showing the
    // help. With both flags given, help wins and the version is not printed.
    if (help) std::fputs(kUsage, stdout);
    if (version && !help) std::printf("arena %s\n", ARENA_VERSION);
    return help || version ? Flags::Exit : Flags::Play;
}

// Without a display the window library would fall back to an invisible off-screen window that
// still draws every frame; a player would see nothing and the machine would be kept busy. An
// explicit SDL_VIDEODRIVER (a test harness asking for the dummy driver) is respected.
bool HasDisplay() {
#ifdef __ANDROID__
    return true;  // the activity gives the game its surface
#else
    // A variable that is set but empty counts as not set.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
#endif
}

// The replay to play, with the start it records; false (after saying why) when it cannot be played.
bool ReadReplayArg(const Args& args, std::optional<engine::Replay>& replay, RunStart& start) {
    // No replay asked for is a success: replay stays empty, which Play takes as a live session,
    // and start keeps the caller's values.
    if (args.replay.empty()) return true;
    auto read = engine::ReadReplayFile(args.replay, RunStart::BuildId());
    if (auto* error = std::get_if<engine::ReplayError>(&read)) {
        std::fprintf(stderr, "arena: %s\n", error->message.c_str());
        return false;
    }
    std::string error;
    // Reads from the replay while it is still inside the variant; it is moved out further down.
    std::optional<RunStart> recorded = RunStart::ReadFrom(std::get<engine::Replay>(read), error);
    if (!recorded) {
        std::fprintf(stderr, "arena: %s: %s\n", args.replay.c_str(), error.c_str());
        return false;
    }
    // The outputs are assigned only after both checks have passed, so a failure leaves the
    // caller's values untouched.
    start = *recorded;
    replay = std::move(std::get<engine::Replay>(read));
    return true;
}

// The recorded scene, or the title screen (the battle when there is none).
bool LoadStartScene(engine::World& world, bool replaying, RunStart& start) {
    // No fallback here: recorded input played in another scene would not reproduce the session.
    if (replaying) return world.LoadSceneNow(start.scene);
    for (const char* scene : {"Title", "SampleScene"}) {
        // Set before the attempt so that start names the scene that actually loaded. If "Title"
        // fails, the next pass overwrites it with "SampleScene", and a recording then stores that
        // name.
        start.scene = scene;
        if (world.LoadSceneNow(scene)) return true;
    }
    return false;
}

// Runs one session from set-up to the last frame. Returns 0 on a normal end, 2 when the replay
// cannot be used, and 1 for other reported failures: no display, no window, no data folder, no
// scene, a bad input script or a replay that cannot be written.
int Play(const Args& args) {
    game::RegisterComponents();
    std::optional<engine::Replay> replay;
    RunStart start{"arena", "", -1, -1, -1, ""};
    if (!ReadReplayArg(args, replay, start)) return 2;
    // A replay plays on the screen it was recorded on.
    std::optional<engine::PhoneScreen> phone = args.phone;
    // The recording overrides --phone altogether: an empty recorded size means no phone screen,
    // even if the option was given.
    if (replay) phone = start.phone.empty() ? std::nullopt : engine::PhoneScreen::Parse(start.phone);
    // Stored in the same WxH form that is parsed above, so 2400 by 1080 is recorded as "2400x1080"
    // and can be read back on replay.
    if (phone) start.phone = fmt::format("{}x{}", phone->width, phone->height);
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "arena: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "run it from a desktop session, or under xvfb-run for a virtual one\n");
        return 1;
    }
    // Kept in a variable because the recording's header needs the very seed the generator was
    // started with.
    const uint64_t seed = replay ? replay->seed : engine::Random::ClockSeed();
    // Seeded before the world exists, so random draws made while the scene loads also belong to
    // the repeatable sequence.
    engine::Random::InitState(seed);
    try {
        // Declared first in the block and so destroyed last, after the recorder, player and host
        // that were built on it.
        engine::World world;
        engine::AssetDatabase& assets = engine::GameAssets();
        assets.AttachTo(world);
        // As the Android build: every phone rule of the game applies from the title screen on.
        if (phone) world.platform().SetPlatform(engine::PlatformKind::Android);
        // The recorder listens before the window lists its devices; the player stands in for them.
        std::unique_ptr<engine::ReplayRecorder> recorder;
        std::unique_ptr<engine::ReplayPlayer> player;
        if (!args.record.empty()) {
            engine::Replay header;
            header.seed = seed;
            header.build = RunStart::BuildId();
            recorder = std::make_unique<engine::ReplayRecorder>(world, std::move(header));
        }
        // The replay itself lives outside the try block and therefore outlasts the player built
        // from it.
        if (replay) player = std::make_unique<engine::ReplayPlayer>(world, *replay);
        engine::SdlAppConfig config =
            phone ? engine::SdlAppConfig::Phone(phone->width, phone->height, true) : engine::SdlAppConfig{};
        // Keeps real devices from mixing with the recorded input.
        config.liveInput = !replay;
        engine::SdlHost host(world, assets, config);
        if (!host.ok()) {
            std::fprintf(stderr, "arena: cannot open a window: %s\n", host.error().c_str());
            return 1;
        }
        // Prepared before the scene loads, so that files read at start-up come from the replay's
        // folder. The pointer is declared at this level to keep the object alive until the session
        // ends.
        std::unique_ptr<engine::ReplayDataFolder> dataFolder;
        if (player) {
            dataFolder = std::make_unique<engine::ReplayDataFolder>(world.platform(), *replay);
            if (!dataFolder->ok()) {
                std::fputs("arena: cannot make a data folder for the replay\n", stderr);
                return 1;
            }
            player->ApplyStart();
        }
        // Has to come before the recorder's block below, because it fills in the scene name that
        // start.WriteTo stores.
        if (!LoadStartScene(world, replay.has_value(), start)) {
            std::fprintf(stderr, "arena: no scene to start: the assets folder is missing or incomplete\n");
            return 1;
        }
        if (recorder) {
            // A temporary replay that only gathers options: the recorder already owns its header,
            // which was handed over before the scene was known. The options and the start mark go
            // in after loading and before the first frame.
            engine::Replay options;
            start.WriteTo(options);
            engine::RecordDataFiles(world.platform(), {Setting::kFileName}, options);
            recorder->AddOptions(options.options);
            recorder->MarkStart();
        }
        // A malformed script throws ScriptParseError, which is caught below and ends with code 1.
        // ReadFlags has ruled out a script together with a replay.
        if (!args.input.empty())
            world.input().SetScript(
                std::make_unique<engine::ScriptedInput>(engine::ScriptedInput::ParseFile(args.input)));
        // Called once after the scene has loaded, then again before each frame that will run.
        RunStartApplier applier(start);
        applier.AfterSceneLoad();
        // Decides the length of the next frame; an empty result ends the run. During a replay the
        // recorded step replaces the measured one, so the speed of this machine does not affect
        // the outcome. The lambda captures locals by reference, which is sound because they all
        // outlive host.Run().
        host.app().SetStepSource([&](float measured) -> std::optional<float> {
            std::optional<float> step = measured;
            if (player) step = player->BeforeFrame();
            // The small margin absorbs rounding in the summed clock: with a limit of 2, a clock at
            // 1.9999999999 counts as finished instead of running one more frame. The limit also
            // cuts a replay short.
            if (args.seconds >= 0 && world.clock().unscaledTime + 1e-9 >= args.seconds) step.reset();
            // Skipped on the final call, since no frame follows it.
            if (step) applier.BeforeFrame();
            return step;
        });
        // Declared outside the condition because the hook keeps a reference to it for the whole
        // run.
        PlayBot bot;
        if (args.bot) host.app().AddFrameHook([&] { bot.Think(world); });
        HashTicker hashes;
        if (args.hash) host.app().SetAfterStep([&] { hashes.AfterFrame(world); });
        // Returns when the session is over, so the step source and hooks have to be in place by
        // now.
        host.Run();
        if (args.hash) HashTicker::PrintEnd(world);
        // The recording is written only here, after the run. An exception that leaves the block
        // earlier skips it and no file is produced.
        if (recorder && !engine::WriteReplayFile(args.record, recorder->replay())) {
            std::fprintf(stderr, "arena: cannot write the replay %s\n", args.record.c_str());
            return 1;
        }
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 1;
    } catch (const engine::ScriptParseError& e) {
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

// Shared by both platform entry points, and the place where parsing results become exit codes.
int Main(int argc, char** argv) {
    Args args;
    switch (ReadFlags(argc, argv, args)) {
        case Flags::Exit:
            return 0;
        case Flags::Fail:
            return 2;
        case Flags::Play:
            break;
    }
    return Play(args);
}

// The Android activity loads the game's library and calls this entry point on its own thread.
#ifdef __ANDROID__
extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    return Main(argc, argv);
}
#else
int main(int argc, char** argv) {
    return Main(argc, argv);
}
#endif

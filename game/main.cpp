// The game: opens the title scene (or the battle when there is none) in a window.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "Bot/PlayBot.h"
#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/platform/PhoneScreen.h"
#include "engine/platform/Platform.h"
#include "engine/scene/LoadError.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlAssetFiles.h"
#include "engine/sdl/SdlHost.h"

#ifndef ARENA_VERSION
#define ARENA_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: arena [--phone [WxH]] [--bot] [--help] [--version]\n"
    "\n"
    "Plays the arena shooter in a window, starting at the title screen.\n"
    "Settings are kept in settings.json in the game's data folder.\n"
    "\n"
    "      --phone [WxH]  play it as on an Android phone with a WxH screen (default 2400x1080):\n"
    "                     touch controls and the on-screen joystick, 120 frames per second; the\n"
    "                     window shows the phone's screen scaled to fit and the mouse is one finger\n"
    "      --bot          watch the built-in player: it starts a battle and plays it\n"
    "  -h, --help         show this text and exit\n"
    "      --version      show the version and exit\n";

enum class Flags { Play, Exit, Fail };

bool watchBot = false;

// Every argument is checked before any is acted on, so a mistyped flag is never ignored; exit
// code 2 for anything unknown, as command-line tools do.
Flags ReadFlags(int argc, char** argv, std::optional<engine::PhoneScreen>& phone) {
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "--phone") {
            phone = engine::PhoneScreen{};
            // The size is optional; what follows is one only when it is not another option.
            if (i + 1 < argc && argv[i + 1][0] != '-' && !(phone = engine::PhoneScreen::Parse(argv[++i]))) {
                std::fprintf(stderr, "arena: bad screen size '%s' for --phone (want WxH, e.g. 2400x1080)\n",
                             argv[i]);
                return Flags::Fail;
            }
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--bot") {
            watchBot = true;
        } else {
            std::fprintf(stderr, "arena: unknown option '%s'\nTry 'arena --help'.\n", argv[i]);
            return Flags::Fail;
        }
    }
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
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
#endif
}

int Play(const std::optional<engine::PhoneScreen>& phone) {
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "arena: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                     "run it from a desktop session, or under xvfb-run for a virtual one\n");
        return 1;
    }
    game::RegisterComponents();
    engine::Random::InitState(engine::Random::ClockSeed());
    try {
        engine::World world;
        engine::AssetDatabase& assets = engine::GameAssets();
        assets.AttachTo(world);
        // As the Android build: every phone rule of the game applies from the title screen on.
        if (phone) world.platform().SetPlatform(engine::PlatformKind::Android);
        engine::SdlHost host(
            world, assets,
            phone ? engine::SdlAppConfig::Phone(phone->width, phone->height, true) : engine::SdlAppConfig{});
        if (!host.ok()) {
            std::fprintf(stderr, "arena: cannot open a window: %s\n", host.error().c_str());
            return 1;
        }
        bool started = world.LoadSceneNow("Title") || world.LoadSceneNow("SampleScene");
        if (!started) {
            std::fprintf(stderr, "arena: no scene to start: the assets folder is missing or incomplete\n");
            return 1;
        }
        PlayBot bot;
        if (watchBot) host.app().AddFrameHook([&] { bot.Think(world); });
        host.Run();
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena: %s\n", e.what());
        return 1;
    }
    return 0;
}

int Main(int argc, char** argv) {
    std::optional<engine::PhoneScreen> phone;
    switch (ReadFlags(argc, argv, phone)) {
        case Flags::Exit:
            return 0;
        case Flags::Fail:
            return 2;
        case Flags::Play:
            break;
    }
    return Play(phone);
}

}  // namespace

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

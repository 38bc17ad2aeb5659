// Headless runner: plays a scene without a window for a span of game time and prints a summary.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "GameRegistry.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/scene/LoadContext.h"

namespace {

constexpr const char* kUsage =
    "Usage: arena-sim [--scene NAME] [--seconds S] [--step DT] [--seed N]\n"
    "\n"
    "Runs a scene headless (fixed step, fixed seed, no window, no sound device) for S seconds\n"
    "of game time and prints one line: frames, game seconds, wall seconds, objects, objects per tag.\n"
    "\n"
    "  --scene NAME   scene to load (default: none, an empty world)\n"
    "  --seconds S    game time to run (default 10)\n"
    "  --step DT      fixed frame step in seconds (default 0.016666)\n"
    "  --seed N       random seed (default 1)\n"
    "  --help         this text\n";

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "arena-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::HeadlessOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) return Fail("missing value after " + std::string(arg));
        std::string_view value = argv[++i];
        bool ok = true;
        if (arg == "--scene") {
            options.scene = value;
        } else if (arg == "--seconds") {
            ok = ParseNumber(value, options.seconds) && options.seconds >= 0;
        } else if (arg == "--step") {
            ok = ParseNumber(value, options.step) && options.step > 0;
        } else if (arg == "--seed") {
            ok = ParseNumber(value, options.seed);
        } else {
            return Fail("unknown option " + std::string(arg));
        }
        if (!ok) return Fail("bad value for " + std::string(arg) + ": " + std::string(value));
    }

    game::RegisterComponents();
    try {
        engine::HeadlessRunner runner(engine::AssetDatabase::Default(), options);
        if (!runner.Begin()) return Fail("no such scene: " + options.scene);
        std::puts(runner.Run().Line().c_str());
    } catch (const engine::LoadError& e) {
        std::fprintf(stderr, "arena-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}

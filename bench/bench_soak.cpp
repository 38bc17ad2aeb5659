// A long battle, headless: the battle scene at the top difficulty (the wave director at a late
// clock, the character at the top level firing all the time), the house and the character
// refilled before every frame so the game never ends. Prints the resident memory and the live
// counts of what the engine holds at regular steps of game time.
//
//   bench_soak [--seconds S] [--every S] [--clock S] [--step DT] [--seed N] [--fire-level L] [--check]
//
// --seconds is game time (default 3600). With --check it exits with 1 when the late part of the
// run holds more memory or more live things than the early part (beyond a tolerance), so a short
// run can stand in the test suite as a leak check.
#include <unistd.h>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "BattleBench.h"
#include "GameRegistry.h"
#include "Script/Enemy/Brain.h"
#include "Script/Spawn.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/collision/CollisionSystem.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

namespace {

struct SoakOptions {
    bench::BattleOptions battle{.clock = 14401.0, .seconds = 3600.0, .fireLevel = 15};
    double every = 60.0;
    bool check = false;
};

struct Sample {
    double time = 0;
    double rssMb = 0;
    size_t objects = 0, components = 0, colliders = 0, routines = 0, tweens = 0, tweenSlots = 0, sounds = 0,
           enemies = 0;
};

double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

Sample Take(engine::World& world, double time) {
    Sample s;
    s.time = time;
    s.rssMb = ResidentMb();
    s.objects = world.objectCount();
    s.components = world.CountOfType<engine::Component>();
    s.colliders = world.physics().registeredCount();
    s.routines = world.routines().heldCount();
    s.tweens = world.tweens().activeCount();
    s.tweenSlots = world.tweens().poolSize();
    if (auto* rec = dynamic_cast<engine::HeadlessAudio*>(&world.audio()))
        s.sounds = rec->played().size() + rec->sources().size();
    s.enemies = world.CountOfType<Brain>();
    return s;
}

void Print(const Sample& s) {
    std::printf(
        "%8.0f s  rss %7.2f MB  objects %6zu  components %6zu  colliders %5zu  routines %5zu  "
        "tweens %5zu (slots %5zu)  sounds kept %5zu  enemies %5zu\n",
        s.time, s.rssMb, s.objects, s.components, s.colliders, s.routines, s.tweens, s.tweenSlots, s.sounds,
        s.enemies);
    std::fflush(stdout);
}

bool ParseOptions(int argc, char** argv, SoakOptions& o) {
    std::vector<char*> battleArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--check") {
            o.check = true;
        } else if (a == "--every" && i + 1 < argc) {
            std::string_view v = argv[++i];
            if (std::from_chars(v.data(), v.data() + v.size(), o.every).ec != std::errc() || o.every <= 0) {
                std::fprintf(stderr, "bench_soak: bad option --every %s\n", argv[i]);
                return false;
            }
        } else {
            battleArgs.push_back(argv[i]);
        }
    }
    return bench::ParseBattleOptions(static_cast<int>(battleArgs.size()), battleArgs.data(), "bench_soak",
                                     true, o.battle);
}

// The largest value of a field over the samples in [from, to) of the run's length.
template <class F>
double PeakIn(const std::vector<Sample>& samples, double from, double to, F field) {
    double total = samples.back().time, peak = 0;
    for (const Sample& s : samples)
        if (s.time >= from * total && s.time < to * total)
            peak = std::max(peak, static_cast<double>(field(s)));
    return peak;
}

// Early: a tenth to a half of the run (the scene has filled up by then, and it spans both a
// quiet and a crowded spell of the battle); late: the last fifth. A leak shows as a late peak
// clearly above the early one; the battle's own ebb and flow stays inside the tolerance. Pool
// sizes are high-water marks that rise with a rare crowd, so they are printed, not compared.
bool Holds(const std::vector<Sample>& samples) {
    struct Measure {
        const char* name;
        double (*field)(const Sample&);
        double slack;  // allowed growth over the early peak: a fraction, plus an absolute margin
        double margin;
    };
    const Measure measures[] = {
        {"rss MB", [](const Sample& s) { return s.rssMb; }, 0.10, 2.0},
        {"objects", [](const Sample& s) { return double(s.objects); }, 0.25, 50},
        {"components", [](const Sample& s) { return double(s.components); }, 0.25, 200},
        {"colliders", [](const Sample& s) { return double(s.colliders); }, 0.25, 50},
        {"routines", [](const Sample& s) { return double(s.routines); }, 0.25, 50},
        {"tweens", [](const Sample& s) { return double(s.tweens); }, 0.25, 50},
        {"sounds kept", [](const Sample& s) { return double(s.sounds); }, 0.25, 50},
    };
    bool ok = true;
    for (const Measure& m : measures) {
#ifdef __SANITIZE_ADDRESS__
        // The address checker holds freed memory back for a long while: resident size says
        // nothing about leaks there (its own leak check does).
        if (&m == &measures[0]) continue;
#endif
        double early = PeakIn(samples, 0.1, 0.5, m.field), late = PeakIn(samples, 0.8, 1.01, m.field);
        double limit = early * (1 + m.slack) + m.margin;
        if (late > limit) {
            std::printf("GROWTH: %s early peak %.2f, late peak %.2f (limit %.2f)\n", m.name, early, late,
                        limit);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    SoakOptions o;
    if (!ParseOptions(argc, argv, o)) return 2;
    game::RegisterComponents();
    engine::Random::InitState(o.battle.seed);
    engine::World world;
    engine::AssetDatabase::Default().AttachTo(world);
    if (!world.LoadSceneNow("SampleScene")) {
        std::fprintf(stderr, "bench_soak: no battle scene in the assets\n");
        return 1;
    }
    Spawn::SetTotalTimer(o.battle.clock);
    if (o.battle.fireLevel >= 0) {
        bench::SetLevel(world, static_cast<uint32_t>(o.battle.fireLevel));
        world.input().QueueKey(engine::KeyCode::J, true);
    }
    std::printf("soak: battle at clock %.0f s for %.0f s of game time, step %.4f s, a line every %.0f s\n",
                o.battle.clock, o.battle.seconds, static_cast<double>(o.battle.step), o.every);

    std::vector<Sample> samples;
    const auto frames = static_cast<long>(o.battle.seconds / static_cast<double>(o.battle.step) + 0.5);
    const auto framesPerSample =
        std::max(1L, static_cast<long>(o.every / static_cast<double>(o.battle.step) + 0.5));
    for (long f = 1; f <= frames; ++f) {
        bench::KeepAlive(world);
        world.Step(o.battle.step);
        if (f % framesPerSample == 0 || f == frames) {
            samples.push_back(Take(world, static_cast<double>(f) * static_cast<double>(o.battle.step)));
            Print(samples.back());
        }
    }
    if (!o.check) return 0;
    if (samples.size() < 5) {
        std::printf("bench_soak: too few samples to compare (--seconds / --every < 5)\n");
        return 1;
    }
    bool ok = Holds(samples);
    std::printf(ok ? "soak: memory and live counts stay flat\n" : "soak: growth found\n");
    return ok ? 0 : 1;
}

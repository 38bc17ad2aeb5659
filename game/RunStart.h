#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/replay/ReplayFile.h"

namespace engine {
class World;
}

// How a run of the game began, as a replay keeps it: the scene, the battle clock, the hour of
// the day-night cycle and the sun (negative: left as the scene sets them), the fixed step of a
// headless run, and the game's settings file.
struct RunStart {
    std::string runner;  // "arena" or "arena-sim"
    std::string scene;
    double clock = -1;
    double hour = -1;
    int64_t sun = -1;
    std::string phone;  // "WxH" for a run in phone mode, else empty

    // The id of this build, which a replay must carry to be played.
    static const char* BuildId();

    void WriteTo(engine::Replay& replay) const;
    // Empty and `error` set when an option's value is malformed.
    static std::optional<RunStart> ReadFrom(const engine::Replay& replay, std::string& error);
};

// Puts the clock, hour and sun of a start in place: the clock once the scene is loaded, the hour
// once the day-night cycle has set its own, the sun after the battle's first frame set its own.
class RunStartApplier {
public:
    explicit RunStartApplier(const RunStart& start) : start_(start) {}
    void AfterSceneLoad() const;
    void BeforeFrame();

private:
    RunStart start_;
    bool hourSet_ = false;
    bool sunSet_ = false;
    int framesRun_ = 0;
};

// Prints "hash <t> <hex>" after the frame that reaches each whole second t of unscaled time, and
// "hash end <hex>" when asked: what --hash shows. The hash is the world's (engine::HashWorld)
// with the battle's class-wide values: sun, game state, debug mode, pause, the battle clock, the
// character's health and experience.
class HashTicker {
public:
    void AfterFrame(const engine::World& world);
    static void PrintEnd(const engine::World& world);

private:
    double next_ = 1.0;
};

/*
 * Carries the starting conditions of a run into a replay and back, puts them into the game, and
 * prints state hashes by which two runs can be compared. WriteTo stores the values as text options
 * and ReadFrom parses them again. RunStartApplier then sets the clock after the scene load and the
 * hour and sun from BeforeFrame, while HashTicker follows unscaled time after each frame.
 */
#include "RunStart.h"

#include <charconv>
#include <cstdio>

#include <fmt/format.h>

#include "ArenaBuildId.h"
#include "Script/GameManager.h"
#include "Script/Player/Player.h"
#include "Script/Prop/DayNightCycle.h"
#include "Script/Spawn.h"
#include "Script/UI/Pause.h"
#include "engine/replay/WorldHash.h"
#include "engine/scene/World.h"

namespace {

// A missing option counts as success and leaves `out` at its default. The whole text must be used
// up: "12x" is refused, and so is "1.5" for an integer, where parsing stops at the point.
template <class T>
bool ReadNumber(const engine::Replay& replay, const char* key, T& out, std::string& error) {
    const std::string* text = replay.Option(key);
    if (!text) return true;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
    if (ec == std::errc() && end == text->data() + text->size()) return true;
    error = fmt::format("corrupt replay: the start option {} is \"{}\", not a number", key, *text);
    return false;
}

// Hash moments are whole seconds of unscaled time, which sums of frame steps reach only to
// within float error.
constexpr double kTimeSlack = 1e-6;

// The battle's class-wide values, which no scene object holds, mixed into the world's hash.
uint64_t GameHash(const engine::World& world) {
    uint64_t h = engine::HashWorld(world);
    auto mix = [&h](const auto& value) {
        // Raw bytes are hashed, so a type with padding would give equal values different hashes.
        // Each step builds on the last, so reordering the mix calls changes the result.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    mix(GameManager::Sun);
    mix(GameManager::gameState);
    mix(GameManager::DebugMode);
    mix(Pause::isPause);
    mix(Spawn::TotalTimer);
    mix(Player::CurHp);
    mix(Player::MaxHp);
    mix(Player::CurExp);
    return h;
}

void PrintHash(const std::string& when, const engine::World& world) {
    std::fputs(fmt::format("hash {} {:016x}\n", when, GameHash(world)).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

const char* RunStart::BuildId() {
    return ARENA_BUILD_ID;
}

void RunStart::WriteTo(engine::Replay& replay) const {
    replay.build = BuildId();
    replay.options.emplace_back("runner", runner);
    replay.options.emplace_back("scene", scene);
    // Zero is a real setting and is written; a negative value is left out, so ReadFrom keeps its
    // default of -1.
    if (clock >= 0) replay.options.emplace_back("clock", fmt::format("{}", clock));
    if (hour >= 0) replay.options.emplace_back("hour", fmt::format("{}", hour));
    if (sun >= 0) replay.options.emplace_back("sun", fmt::format("{}", sun));
    if (!phone.empty()) replay.options.emplace_back("phone", phone);
}

std::optional<RunStart> RunStart::ReadFrom(const engine::Replay& replay, std::string& error) {
    RunStart start;
    if (const std::string* runner = replay.Option("runner")) start.runner = *runner;
    if (const std::string* scene = replay.Option("scene")) start.scene = *scene;
    if (const std::string* phone = replay.Option("phone")) start.phone = *phone;
    // The chain stops at the first malformed number, so `error` describes that one.
    if (!ReadNumber(replay, "clock", start.clock, error) || !ReadNumber(replay, "hour", start.hour, error) ||
        !ReadNumber(replay, "sun", start.sun, error))
        return std::nullopt;
    return start;
}

void RunStartApplier::AfterSceneLoad() const {
    if (start_.clock >= 0) Spawn::SetTotalTimer(start_.clock);
}

void RunStartApplier::BeforeFrame() {
    if (!hourSet_ && start_.hour >= 0 && DayNightCycle::Instance) {
        DayNightCycle& cycle = *DayNightCycle::Instance;
        // With a DayLength of 120, hour 6 is a quarter of the day and gives a timeOfDay of 30.
        cycle.timeOfDay = static_cast<float>(start_.hour / 24.0) * cycle.DayLength;
        hourSet_ = true;
    }
    // The counter is tested last, so it advances only while a sun value is waiting. The first call
    // sees 0 and the second sees 1, which sets the sun before the second frame.
    if (!sunSet_ && start_.sun >= 0 && framesRun_++ == 1) {
        GameManager::Sun = static_cast<uint32_t>(start_.sun);
        sunSet_ = true;
    }
}

void HashTicker::AfterFrame(const engine::World& world) {
    // A long frame can pass several seconds: going from 0.9 to 3.1 prints 1, 2 and 3, all from the
    // same world state.
    for (; world.clock().unscaledTime + kTimeSlack >= next_; next_ += 1.0)
        PrintHash(fmt::format("{}", next_), world);
}

void HashTicker::PrintEnd(const engine::World& world) {
    PrintHash("end", world);
}

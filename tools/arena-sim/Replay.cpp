/*
 * Carries one arena-sim run's recording or replay from the command line to the end of the run.
 * Load turns a replay file into the run's start, Attach hooks a player or a recorder to the
 * runner, and Finish writes what was recorded. Load has to come before Attach, which chooses
 * replaying by whether Load left a replay behind. Hashing is independent and works with either
 * mode or neither.
 */
#include "Replay.h"

#include <cstdio>

#include <fmt/format.h>

#include "Title/Script/UI/Setting.h"
#include "engine/platform/Platform.h"
#include "engine/replay/ReplayDataFolder.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"

bool ReplayArgs::IsFlag(std::string_view arg, ReplayArgs& out) {
    if (arg != "--hash") return false;
    out.hash = true;
    return true;
}

bool ReplayArgs::TakeOption(std::string_view arg, std::string_view value, ReplayArgs& out) {
    if (arg == "--record") {
        out.record = value;
    } else if (arg == "--replay") {
        out.replay = value;
    } else {
        return false;
    }
    return true;
}

SimReplay::SimReplay(ReplayArgs args) : args_(std::move(args)) {}
// Defaulted here because the header only forward-declares the engine types that its unique_ptrs
// delete.
SimReplay::~SimReplay() = default;

std::string SimReplay::Load(engine::HeadlessOptions& run, RunStart& start) {
    if (args_.replay.empty()) return {};
    if (!args_.record.empty()) return "--record and --replay cannot be combined";
    auto read = engine::ReadReplayFile(args_.replay, RunStart::BuildId());
    if (auto* error = std::get_if<engine::ReplayError>(&read)) return error->message;
    engine::Replay& replay = std::get<engine::Replay>(read);
    std::string error;
    std::optional<RunStart> recorded = RunStart::ReadFrom(replay, error);
    if (!recorded) return args_.replay + ": " + error;
    // The caller's start and options stay untouched until both reads have succeeded. The seed is
    // copied out before the replay is moved away.
    start = *recorded;
    run.scene = start.scene;
    run.seed = replay.seed;
    loaded_ = std::move(replay);
    return {};
}

bool SimReplay::Attach(engine::HeadlessRunner& runner, const RunStart& start, float step, double seconds) {
    engine::World& world = runner.world();
    if (loaded_) {
        dataFolder_ = std::make_unique<engine::ReplayDataFolder>(world.platform(), *loaded_);
        if (!dataFolder_->ok()) {
            std::fputs("arena-sim: cannot make a data folder for the replay\n", stderr);
            return false;
        }
        player_ = std::make_unique<engine::ReplayPlayer>(world, *loaded_);
        player_->ApplyStart();
        // While replaying, the player supplies the steps and the step argument goes unused. The
        // callback captures this, so the object must outlive the runner's frames.
        runner.SetStepSource([this] { return player_->BeforeFrame(); });
    } else if (!args_.record.empty()) {
        engine::Replay header;
        header.seed = runner.seed();
        start.WriteTo(header);
        // Shortest text that reads back as the same float: a step of 1/60 is stored as
        // 0.016666668.
        header.options.emplace_back("step", fmt::format("{}", step));
        header.options.emplace_back("seconds", fmt::format("{}", seconds));
        engine::RecordDataFiles(world.platform(), {Setting::kFileName}, header);
        recorder_ = std::make_unique<engine::ReplayRecorder>(world, std::move(header));
        recorder_->MarkStart();
    }
    if (args_.hash) runner.SetAfterFrame([this](engine::World& w) { hashes_.AfterFrame(w); });
    return true;
}

bool SimReplay::Finish(engine::World& world) {
    if (args_.hash) HashTicker::PrintEnd(world);
    if (!recorder_) return true;
    if (engine::WriteReplayFile(args_.record, recorder_->replay())) return true;
    std::fprintf(stderr, "arena-sim: cannot write the replay %s\n", args_.record.c_str());
    return false;
}

std::string SimReplay::dataFolder() const {
    return dataFolder_ ? dataFolder_->path().string() : std::string();
}

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "RunStart.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/replay/ReplayFile.h"

namespace engine {
class ReplayDataFolder;
class ReplayPlayer;
class ReplayRecorder;
}  // namespace engine

// arena-sim's --record FILE, --replay FILE and --hash.
struct ReplayArgs {
    std::string record;
    std::string replay;
    bool hash = false;

    // True when `arg` is one of them; `value` is taken by the two that have one.
    static bool IsFlag(std::string_view arg, ReplayArgs& out);
    static bool TakeOption(std::string_view arg, std::string_view value, ReplayArgs& out);
};

// The recording or the replay of one run, and its world hashes.
class SimReplay {
public:
    explicit SimReplay(ReplayArgs args);
    ~SimReplay();

    // Reads the replay to play, if any; the start it gives replaces the command line's. An
    // error names what is wrong with the file (the program then exits with code 2).
    std::string Load(engine::HeadlessOptions& run, RunStart& start);
    // Before the scene loads: plays or records into the runner's world, prints hashes if asked.
    bool Attach(engine::HeadlessRunner& runner, const RunStart& start, float step, double seconds);
    // After the run: writes the recording. False (with a message on stderr) when it cannot.
    bool Finish(engine::World& world);
    bool replaying() const { return loaded_.has_value(); }
    // The replay's own data folder while replaying, else empty.
    std::string dataFolder() const;

private:
    ReplayArgs args_;
    std::optional<engine::Replay> loaded_;
    std::unique_ptr<engine::ReplayPlayer> player_;
    std::unique_ptr<engine::ReplayDataFolder> dataFolder_;
    std::unique_ptr<engine::ReplayRecorder> recorder_;
    HashTicker hashes_;
};

#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>

#include "engine/replay/ReplayFile.h"

namespace engine {

class Platform;

// Files of the data folder that change a run (the game's settings) travel in the replay as
// options "file:<name>" holding their text; a file that was not there is not listed.
void RecordDataFiles(const Platform& platform, std::initializer_list<const char*> names, Replay& replay);

// A replay plays in a fresh data folder holding just the recorded files, so it reads what the
// recording read and never writes into the player's own folder. Removed again when destroyed.
class ReplayDataFolder {
public:
    ReplayDataFolder(Platform& platform, const Replay& replay);
    ~ReplayDataFolder();
    ReplayDataFolder(const ReplayDataFolder&) = delete;
    ReplayDataFolder& operator=(const ReplayDataFolder&) = delete;

    bool ok() const { return ok_; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool ok_ = false;
};

}  // namespace engine

#include "engine/replay/ReplayDataFolder.h"

#include <random>
#include <system_error>

#include <fmt/format.h>

#include "engine/platform/Platform.h"

namespace engine {

namespace {
constexpr std::string_view kFilePrefix = "file:";
}

void RecordDataFiles(const Platform& platform, std::initializer_list<const char*> names, Replay& replay) {
    if (platform.dataFolderPath().empty()) return;
    for (const char* name : names)
        if (std::optional<std::string> text = platform.ReadAllText(name))
            replay.options.emplace_back(std::string(kFilePrefix) + name, std::move(*text));
}

ReplayDataFolder::ReplayDataFolder(Platform& platform, const Replay& replay) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    std::random_device entropy;  // only names the folder; nothing in the run draws from it
    for (int attempt = 0; attempt < 16 && !ok_; ++attempt) {
        path_ = base / fmt::format("arena-replay-{:08x}", entropy());
        ok_ = std::filesystem::create_directory(path_, ec) && !ec;
    }
    if (!ok_) {
        path_.clear();  // never remove a folder this did not make
        return;
    }
    platform.SetPersistentDataPath(path_.string());
    for (const auto& [key, value] : replay.options) {
        if (!key.starts_with(kFilePrefix)) continue;
        std::string name = key.substr(kFilePrefix.size());
        // A name with a folder in it is not one the recorder writes: leave it out.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
        ok_ = ok_ && platform.WriteAllText(name, value);
    }
}

ReplayDataFolder::~ReplayDataFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine

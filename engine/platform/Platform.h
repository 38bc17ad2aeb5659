#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/DataFolder.h"
#include "engine/platform/PlatformKind.h"
#include "engine/platform/ScreenModel.h"
#include "engine/scene/WorldSystem.h"

namespace engine {

// What the game knows of the machine it runs on: the platform kind, its data folder, the
// screen, the frame rate it asks for and whether it asked to quit. The SDL backend fills in
// the real values (data folder from SDL_GetPrefPath, window and display modes); headless runs
// keep the defaults. Game code reads it through Application and Screen.
class Platform : public WorldSystem {
public:
    Platform() = default;

    PlatformKind platform() const { return platform_; }
    void SetPlatform(PlatformKind p) { platform_ = p; }
    bool isMobile() const { return IsMobilePlatform(platform_); }

    // Empty until the backend (or a test) sets it; reading and writing files fail clearly while it is.
    const std::string& dataFolderPath() const { return data_.path(); }
    void SetPersistentDataPath(std::string path) { data_.SetPath(std::move(path)); }
    DataFolder& dataFolder() { return data_; }
    bool FileExists(std::string_view name) const { return data_.FileExists(name); }
    std::optional<std::string> ReadAllText(std::string_view name, std::string* error = nullptr) const {
        return data_.ReadAllText(name, error);
    }
    DataFolder::Result WriteAllText(std::string_view name, std::string_view text) {
        return data_.WriteAllText(name, text);
    }
    DataFolder::Result AppendAllText(std::string_view name, std::string_view text) {
        return data_.AppendAllText(name, text);
    }

    // Frames per second the loop aims for; -1 (any value <= 0) means unlimited or vsync.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }

    ScreenModel& screen() { return screen_; }
    const ScreenModel& screen() const { return screen_; }

    // The frame loop ends after the frame in which this was asked.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void CancelQuit() { quitRequested_ = false; }

private:
    PlatformKind platform_ = BuildPlatform();
    DataFolder data_;
    int targetFrameRate_ = -1;
    ScreenModel screen_;
    bool quitRequested_ = false;
};

}  // namespace engine

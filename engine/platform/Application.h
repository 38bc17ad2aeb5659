#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/DataFolder.h"
#include "engine/platform/PlatformKind.h"

namespace engine {

// Class-wide access to the current world's Platform, as game code calls it:
// Application::platform(), Application::dataFolderPath(), Application::Quit(), ...
class Application {
public:
    static PlatformKind platform();
    static bool isMobilePlatform();
    static const std::string& dataFolderPath();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    static bool quitRequested();

    // Files in the data folder, by plain name (see DataFolder).
    static bool FileExists(std::string_view name);
    static std::optional<std::string> ReadAllText(std::string_view name, std::string* error = nullptr);
    static DataFolder::Result WriteAllText(std::string_view name, std::string_view text);
    static DataFolder::Result AppendAllText(std::string_view name, std::string_view text);
};

}  // namespace engine

#pragma once

#include <vector>

#include "engine/platform/ScreenModel.h"

namespace engine {

// Class-wide access to the current world's screen, as game code calls it: Screen::width(),
// Screen::SetResolution(1920, 1080, FullScreenMode::FullScreenWindow), ... Changes are requests
// that take effect once the backend applied them (see ScreenModel).
class Screen {
public:
    static int width();
    static int height();
    static Resolution currentResolution();
    static const std::vector<Resolution>& resolutions();
    static FullScreenMode fullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);
    static bool fullScreen();
    // Shorthand: true asks for a full-screen window, false for a window.
    static void SetFullScreen(bool fullScreen);
    static bool SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
    static bool SetResolution(int width, int height, bool fullScreen);
};

}  // namespace engine

#pragma once

#include "engine/platform/ScreenModel.h"
#include "engine/replay/ReplayFile.h"

namespace engine {

inline ReplayScreen ScreenOf(const ScreenModel& screen) {
    return {screen.width(), screen.height(), screen.fullScreenMode(), screen.currentResolution()};
}

// Reports the recorded window and display as a backend would (the display's mode list stays).
inline void ReportScreen(ScreenModel& screen, const ReplayScreen& s) {
    screen.ReportWindow(s.width, s.height, s.mode);
    if (screen.currentResolution() != s.display) screen.ReportDisplay(s.display, screen.resolutions());
}

}  // namespace engine

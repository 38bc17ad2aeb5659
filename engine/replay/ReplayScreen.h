/*
 * Turns the live window, display and interface size override into a ReplayScreen and back, so that
 * the recorder can compare one frame's screen with the last and the player can impose it again.
 */
#pragma once

#include "engine/platform/ScreenModel.h"
#include "engine/replay/ReplayFile.h"
#include "engine/ui/UiScreen.h"

namespace engine {

inline ReplayScreen ScreenOf(const ScreenModel& screen) {
    ReplayScreen s{
        screen.width(), screen.height(), screen.fullScreenMode(), screen.currentResolution(), 0, 0};
    if (std::optional<Vec2> ui = UiScreen::override()) {
        // The cast drops fractions: a width of 960.5 is kept as 960.
        s.uiWidth = static_cast<int>(ui->x);
        s.uiHeight = static_cast<int>(ui->y);
    }
    return s;
}

// Reports the recorded window and display as a backend would (the display's mode list stays).
inline void ReportScreen(ScreenModel& screen, const ReplayScreen& s) {
    screen.ReportWindow(s.width, s.height, s.mode);
    if (screen.currentResolution() != s.display) screen.ReportDisplay(s.display, screen.resolutions());
    // Zero in either size means no override, so a live one is cleared.
    if (s.uiWidth > 0 && s.uiHeight > 0)
        UiScreen::SetOverride(Vec2{static_cast<float>(s.uiWidth), static_cast<float>(s.uiHeight)});
    else
        UiScreen::SetOverride(std::nullopt);
}

}  // namespace engine

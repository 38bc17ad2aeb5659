/*
 * Forwards static calls to the ScreenModel held by the current world's Platform. Nothing is stored
 * here, so getters show what was last reported to that model. Setters only leave a request in it.
 */
#include "engine/platform/Screen.h"

#include "engine/platform/Platform.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Looked up on each call, so a switch of the current world takes effect at once.
ScreenModel& Current() {
    return World::Current().platform().screen();
}
FullScreenMode ModeFor(bool fullScreen) {
    return fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed;
}
}  // namespace

int Screen::width() {
    return Current().width();
}
int Screen::height() {
    return Current().height();
}
Resolution Screen::currentResolution() {
    return Current().currentResolution();
}
// Refers to the model's own list, which the next ReportDisplay replaces; copy it to keep it
// longer.
const std::vector<Resolution>& Screen::resolutions() {
    return Current().resolutions();
}
FullScreenMode Screen::fullScreenMode() {
    return Current().fullScreenMode();
}
void Screen::SetFullScreenMode(FullScreenMode mode) {
    Current().SetFullScreenMode(mode);
}
bool Screen::fullScreen() {
    return Current().fullScreen();
}
void Screen::SetFullScreen(bool fullScreen) {
    Current().SetFullScreenMode(ModeFor(fullScreen));
}
bool Screen::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    return Current().SetResolution(width, height, mode, refreshRate);
}
// Leaves refreshRate at its default 0, naming no particular rate.
bool Screen::SetResolution(int width, int height, bool fullScreen) {
    return Current().SetResolution(width, height, ModeFor(fullScreen));
}

}  // namespace engine

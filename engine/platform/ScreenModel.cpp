/*
 * Holds the window and display state next to a single slot for a requested change. Game calls fill
 * the slot, and TakeRequest empties it for whoever applies the change. The visible size and mode
 * move only through ReportWindow, which ApplyPendingRequest calls itself when there is no backend.
 */
#include "engine/platform/ScreenModel.h"

#include <algorithm>
#include <utility>

namespace engine {

const char* FullScreenModeName(FullScreenMode mode) {
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen:
            return "ExclusiveFullScreen";
        case FullScreenMode::FullScreenWindow:
            return "FullScreenWindow";
        case FullScreenMode::MaximizedWindow:
            return "MaximizedWindow";
        case FullScreenMode::Windowed:
            return "Windowed";
    }
    return "Unknown";
}

ScreenModel::ScreenModel()
    : display_{1920, 1080, 60}, modes_{{1280, 720, 60}, {1600, 900, 60}, {1920, 1080, 60}} {}

bool ScreenModel::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    if (width <= 0 || height <= 0 || refreshRate < 0) return false;
    pending_ = ResolutionRequest{width, height, mode, refreshRate};
    return true;
}

void ScreenModel::SetFullScreenMode(FullScreenMode mode) {
    // Keeps the size of a request still waiting, so "resize then go full screen" is not lost.
    ResolutionRequest r = pending_.value_or(ResolutionRequest{width_, height_, mode_, 0});
    // With 1600x900 at 60 Hz waiting, only its mode changes; with nothing waiting, the request
    // repeats the current window size.
    r.mode = mode;
    pending_ = r;
}

std::optional<ResolutionRequest> ScreenModel::TakeRequest() {
    // The exchange empties the slot, so a request is handed out once; moving from the optional
    // would leave it engaged.
    return std::exchange(pending_, std::nullopt);
}

void ScreenModel::ReportWindow(int width, int height, FullScreenMode mode) {
    // Zero is accepted here, unlike in SetResolution; negative sizes become zero.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    mode_ = mode;
}

void ScreenModel::ReportDisplay(Resolution current, std::vector<Resolution> modes) {
    display_ = current;
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        if (a.width != b.width) return a.width < b.width;
        if (a.height != b.height) return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    // unique drops only adjacent equals, so the sort over all three fields must come first.
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    modes_ = std::move(modes);
}

bool ScreenModel::ApplyPendingRequest() {
    std::optional<ResolutionRequest> r = TakeRequest();
    if (!r) return false;
    // The requested refresh rate is not carried over; display_ stays as it was.
    ReportWindow(r->width, r->height, r->mode);
    return true;
}

}  // namespace engine

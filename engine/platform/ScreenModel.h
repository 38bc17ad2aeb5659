#pragma once

#include <optional>
#include <vector>

namespace engine {

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

const char* FullScreenModeName(FullScreenMode mode);

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz; 0 when unknown or "whatever the display uses"
    bool operator==(const Resolution&) const = default;
};

struct ResolutionRequest {
    int width = 0;
    int height = 0;
    FullScreenMode mode = FullScreenMode::Windowed;
    int refreshRate = 0;
    bool operator==(const ResolutionRequest&) const = default;
};

// The window and display as the game sees them. Game code asks for a change; the backend takes
// the pending request at the start of a frame, applies it and reports what it got, so width()
// and height() change only once the window really did. Headless it is a 1280x720 window on a
// 1920x1080 display at 60 Hz, and ApplyPendingRequest() stands in for the backend.
class ScreenModel {
public:
    ScreenModel();

    int width() const { return width_; }  // the window's drawable size in pixels
    int height() const { return height_; }
    Resolution currentResolution() const { return display_; }              // the display's current mode
    const std::vector<Resolution>& resolutions() const { return modes_; }  // smallest first
    FullScreenMode fullScreenMode() const { return mode_; }
    bool fullScreen() const { return mode_ != FullScreenMode::Windowed; }

    // ---- requests from game code ----------------------------------------------------------------
    // False (and nothing recorded) unless width and height are positive and refreshRate >= 0.
    // A later request replaces an earlier one that was not yet taken.
    bool SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
    void SetFullScreenMode(FullScreenMode mode);
    bool hasPendingRequest() const { return pending_.has_value(); }
    const std::optional<ResolutionRequest>& pendingRequest() const { return pending_; }

    // ---- the backend's side ---------------------------------------------------------------------
    std::optional<ResolutionRequest> TakeRequest();
    void ReportWindow(int width, int height, FullScreenMode mode);
    void ReportDisplay(Resolution current, std::vector<Resolution> modes);
    // Headless: takes the pending request and applies it exactly as asked. False if none.
    bool ApplyPendingRequest();

private:
    int width_ = 1280;
    int height_ = 720;
    FullScreenMode mode_ = FullScreenMode::Windowed;
    Resolution display_;
    std::vector<Resolution> modes_;
    std::optional<ResolutionRequest> pending_;
};

}  // namespace engine

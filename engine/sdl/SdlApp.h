#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/ScreenModel.h"

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace engine {

class SdlRenderer;
class World;

struct SdlAppConfig {
    std::string title = "Arena";
    // The fixed logical resolution every layout and the camera use; the window letterboxes it.
    int logicalWidth = 1920;
    int logicalHeight = 1080;
    // 0 x 0: the logical view's shape, as large as fits on the display.
    int windowWidth = 1280;
    int windowHeight = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    bool vsync = true;
    bool hidden = false;  // no visible window (tests still draw and read it back)
    // "software" forces SDL's software renderer; empty lets SDL pick (SDL_RENDER_DRIVER still applies).
    std::string renderDriver;
    // A phone on the desktop: the left mouse button is one finger (kMouseFingerId) and the mouse
    // is not a mouse at all, and the screen the game sees is the logical view, the phone's pixels,
    // whatever the window's size.
    bool mouseAsFinger = false;
    bool screenIsLogical = false;

    // The window a phone run shows: the phone's screen as its logical view, touch from the
    // mouse, frames paced by the game's target rate rather than the desktop's vsync. A visible
    // window fits the display; a hidden one (screenshots) has the phone's own pixel size.
    static SdlAppConfig Phone(int width, int height, bool visible);
    // False while a recording plays: keys, mouse, text, touches, window focus and controllers
    // are ignored; closing the window still quits.
    bool liveInput = true;
};

// The window and the frame loop. Each frame: pump SDL events (handlers first, then keyboard,
// mouse, text and touch into the world's Input queue), apply screen requests, world.Step(dt)
// (which draws through the SdlRenderer), present, then wait for the platform's target frame rate.
// SDL audio and game controllers plug in through AddEventHandler and AddFrameHook.
class SdlApp {
public:
    // The finger the mouse plays with SdlAppConfig::mouseAsFinger.
    static constexpr int kMouseFingerId = 0;

    explicit SdlApp(SdlAppConfig config = {});
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    // False when no window or renderer could be made; error() says why.
    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }

    // Draws this world and feeds its input and platform model. The world must outlive the app
    // or be detached with Attach(nullptr) first.
    void Attach(World* world);

    // Called for every SDL event before the app's own handling; returning true consumes it.
    using EventHandler = std::function<bool(const SDL_Event&)>;
    int AddEventHandler(EventHandler handler);
    void RemoveEventHandler(int id);
    // Called once per frame after the events and before the world steps.
    int AddFrameHook(std::function<void()> hook);
    void RemoveFrameHook(int id);
    // Each frame's step from `source`, given the measured one, called after the frame hooks; the
    // loop ends when it gives none. A recording plays at its own pace this way.
    using StepSource = std::function<std::optional<float>(float measured)>;
    void SetStepSource(StepSource source) { stepSource_ = std::move(source); }
    // Called right after each world step, before drawing is presented.
    void SetAfterStep(std::function<void()> afterStep) { afterStep_ = std::move(afterStep); }
    bool liveInput() const { return liveInput_; }

    // Text entry (and the IME) only while a text field has focus; imeRect in logical pixels,
    // bottom-left origin, where the candidate window should appear.
    void SetTextInputActive(bool active, Rect imeRect = {});
    bool textInputActive() const { return textInput_; }

    // One frame; false once the loop should end (window closed or quit requested).
    bool RunFrame();
    // Frames until the loop ends.
    void Run();
    // Events only (with no world step), false when a quit arrived.
    bool PumpEvents();
    void Present();

    // Draws the attached world's current state again and writes it, bars included, to a PNG.
    // Between frames the immediate-mode GUI pass is left out unless the world is current.
    bool SaveScreenshot(const std::string& path);
    // The same frame in memory (ARGB8888), for tests.
    bool CaptureFrame(std::vector<uint32_t>& argb, int& w, int& h);

    void SetWindowSize(int w, int h);
    void SetFullScreenMode(FullScreenMode mode);
    void SetLogicalSize(int w, int h);

    SdlRenderer& renderer() { return *drawer_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    bool vsync() const { return vsync_; }
    bool softwareRenderer() const { return software_; }
    // The display mode of the current resolution with the highest refresh rate, which the game
    // asks for on Android; nothing when the display lists no mode of its current size.
    std::optional<Resolution> PreferredDisplayMode() const;
    // Logical bottom-left point of a window point (window pixels, top-left origin).
    Vec2 WindowToLogical(float x, float y) const;

private:
    bool CreateRenderer(const SdlAppConfig& config);
    void HandleEvent(const SDL_Event& e);
    // The mouse as a finger; true when the event was the mouse's.
    bool HandleMouseAsFinger(const SDL_Event& e);
    void FitWindowToDisplay();
    void ApplyScreenRequest();
    void ReportScreen();
    void WaitForFrameCap(uint64_t frameStart);
    void RequestHighestRefreshRate();
    void WaitWhileFrozen(uint64_t frameStart);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    World* world_ = nullptr;
    std::string error_;
    std::string prefPath_;
    int logicalW_, logicalH_;
    bool vsync_ = false;
    bool software_ = false;
    bool quit_ = false;
    bool textInput_ = false;
    bool mouseAsFinger_ = false;
    bool screenIsLogical_ = false;
    bool fingerDown_ = false;
    Vec2 fingerAt_;
    bool sdlStarted_ = false;
    bool liveInput_ = true;
    StepSource stepSource_;
    std::function<void()> afterStep_;
    uint64_t lastCounter_ = 0;
    uint64_t lastActivity_ = 0;  // performance counter of the last event, or of the world's freeze
    bool wasFrozen_ = false;
    struct Handler {
        int id;
        EventHandler fn;
    };
    std::vector<Handler> handlers_;
    struct Hook {
        int id;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextId_ = 1;
};

}  // namespace engine

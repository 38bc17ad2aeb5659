#pragma once

#include <functional>
#include <memory>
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
    int windowWidth = 1280;
    int windowHeight = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    bool vsync = true;
    bool hidden = false;  // no visible window (tests still draw and read it back)
    // "software" forces SDL's software renderer; empty lets SDL pick (SDL_RENDER_DRIVER still applies).
    std::string renderDriver;
};

// The window and the frame loop. Each frame: pump SDL events (handlers first, then keyboard,
// mouse, text and touch into the world's Input queue), apply screen requests, world.Step(dt)
// (which draws through the SdlRenderer), present, then wait for the platform's target frame rate.
// SDL audio and game controllers plug in through AddEventHandler and AddFrameHook.
class SdlApp {
public:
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
    // Logical bottom-left point of a window point (window pixels, top-left origin).
    Vec2 WindowToLogical(float x, float y) const;

private:
    bool CreateRenderer(const SdlAppConfig& config);
    void HandleEvent(const SDL_Event& e);
    void ApplyScreenRequest();
    void ReportScreen();
    void WaitForFrameCap(uint64_t frameStart);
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
    bool sdlStarted_ = false;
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

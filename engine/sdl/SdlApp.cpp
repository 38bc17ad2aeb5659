#include "engine/sdl/SdlApp.h"

#include "engine/ui/UiScreen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/input/Input.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/DisplayModes.h"
#include "engine/platform/PhoneScreen.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowFocus.h"
#include "engine/scene/World.h"
#include "engine/sdl/SdlKeyMap.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

namespace {
// Steps longer than this (a debugger stop, a dragged window) are cut short so nothing jumps.
constexpr float kMaxStep = 1.f / 3.f;

bool WantsSoftware(const SdlAppConfig& c) {
    if (c.renderDriver == "software") return true;
    const char* env = std::getenv("SDL_RENDER_DRIVER");
    return env && std::strcmp(env, "software") == 0;
}

// Saves and settings: the app's internal storage on Android, the user's data folder elsewhere.
std::string DataFolderPath() {
#ifdef __ANDROID__
    const char* internal = SDL_AndroidGetInternalStoragePath();
    return internal ? std::string(internal) : std::string();
#else
    std::string path;
    if (char* pref = SDL_GetPrefPath("ArenaStudio", "Arena")) {
        path = pref;
        SDL_free(pref);
    }
    return path;
#endif
}

// The system's lifecycle events, as the engine names them.
std::optional<AppLifecycleEvent> LifecycleEvent(Uint32 type) {
    switch (type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return AppLifecycleEvent::WillEnterBackground;
        case SDL_APP_DIDENTERBACKGROUND:
            return AppLifecycleEvent::DidEnterBackground;
        case SDL_APP_WILLENTERFOREGROUND:
            return AppLifecycleEvent::WillEnterForeground;
        case SDL_APP_DIDENTERFOREGROUND:
            return AppLifecycleEvent::DidEnterForeground;
        default:
            return std::nullopt;
    }
}

// Room left around a fitted window for its title bar and the desktop's panels.
constexpr double kDisplayShare = 0.9;

// The logical view's shape, as large as fits on the first display.
PhoneScreen FittedWindow(int logicalW, int logicalH) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {logicalW, logicalH};
    return PhoneScreen{logicalW, logicalH}.FitInside(static_cast<int>(usable.w * kDisplayShare),
                                                     static_cast<int>(usable.h * kDisplayShare));
}
}  // namespace

SdlAppConfig SdlAppConfig::Phone(int width, int height, bool visible) {
    SdlAppConfig c;
    c.logicalWidth = width;
    c.logicalHeight = height;
    c.windowWidth = visible ? 0 : width;
    c.windowHeight = visible ? 0 : height;
    c.hidden = !visible;
    c.vsync = false;
    c.mouseAsFinger = true;
    c.screenIsLogical = true;
    return c;
}

SdlApp::SdlApp(SdlAppConfig config)
    : logicalW_(config.logicalWidth),
      logicalH_(config.logicalHeight),
      mouseAsFinger_(config.mouseAsFinger),
      screenIsLogical_(config.screenIsLogical),
      liveInput_(config.liveInput) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error_ = std::string("SDL video could not start: ") + SDL_GetError();
        return;
    }
    sdlStarted_ = true;
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The software renderer draws into the window surface; present it with plain X11 images
    // rather than through an OpenGL texture, which on a software GL costs several milliseconds.
    if (WantsSoftware(config)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    if (config.windowWidth <= 0 || config.windowHeight <= 0) {
        PhoneScreen fitted = FittedWindow(logicalW_, logicalH_);
        config.windowWidth = fitted.width;
        config.windowHeight = fitted.height;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (config.hidden ? SDL_WINDOW_HIDDEN : 0);
#ifdef __ANDROID__
    // A phone's window is the whole screen, turned the way the logical view is; without the
    // hint a resizable window would follow the phone into portrait.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The back button reaches the game as a key instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, config.logicalWidth >= config.logicalHeight
                                           ? "LandscapeLeft LandscapeRight"
                                           : "Portrait PortraitUpsideDown");
#endif
    if (config.mode == FullScreenMode::FullScreenWindow) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.mode == FullScreenMode::ExclusiveFullScreen) flags |= SDL_WINDOW_FULLSCREEN;
    if (config.mode == FullScreenMode::MaximizedWindow) flags |= SDL_WINDOW_MAXIMIZED;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, config.windowWidth), std::max(1, config.windowHeight), flags);
    if (!window_) {
        error_ = std::string("no window could be opened: ") + SDL_GetError();
        return;
    }
    if (!CreateRenderer(config)) return;
    SDL_RenderSetLogicalSize(renderer_, logicalW_, logicalH_);
    drawer_ = std::make_unique<SdlRenderer>(renderer_, logicalW_, logicalH_);
    // The interface lays out in the logical view it is drawn in, whatever the window's pixels.
    UiScreen::SetOverride(Vec2{static_cast<float>(logicalW_), static_cast<float>(logicalH_)});
    // SDL starts with text input on; it belongs to focused text fields only.
    SDL_StopTextInput();
    prefPath_ = DataFolderPath();
    RequestHighestRefreshRate();
    lastCounter_ = SDL_GetPerformanceCounter();
}

bool SdlApp::CreateRenderer(const SdlAppConfig& config) {
    if (!config.renderDriver.empty()) SDL_SetHint(SDL_HINT_RENDER_DRIVER, config.renderDriver.c_str());
    bool software = WantsSoftware(config);
    Uint32 base = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    if (config.vsync && !software)
        renderer_ = SDL_CreateRenderer(window_, -1, base | SDL_RENDERER_PRESENTVSYNC);
    // Some drivers refuse vsync; then without it, then whatever software is there.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, base);
    if (!renderer_ && !software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error_ = std::string("no renderer could be created: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (!software_) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return true;
}

SdlApp::~SdlApp() {
    if (drawer_) UiScreen::SetOverride(std::nullopt);
    if (world_ && world_->renderer() == drawer_.get()) world_->SetRenderer(nullptr);
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        IMG_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlApp::Attach(World* world) {
    if (world_ && world_->renderer() == drawer_.get()) world_->SetRenderer(nullptr);
    world_ = world;
    if (!world_ || !drawer_) return;
    world_->SetRenderer(drawer_.get());
    if (!prefPath_.empty()) world_->platform().SetPersistentDataPath(prefPath_);
    if (mouseAsFinger_ || world_->platform().isMobile()) world_->input().SetMouseFollowsTouches(true);
    ReportScreen();
}

int SdlApp::AddEventHandler(EventHandler handler) {
    handlers_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void SdlApp::RemoveEventHandler(int id) {
    std::erase_if(handlers_, [id](const Handler& h) { return h.id == id; });
}

int SdlApp::AddFrameHook(std::function<void()> hook) {
    hooks_.push_back({nextId_, std::move(hook)});
    return nextId_++;
}

void SdlApp::RemoveFrameHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void SdlApp::SetTextInputActive(bool active, Rect imeRect) {
    if (active) {
        // SDL wants the rect in window coordinates, top-left origin.
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (renderer_) {
            SDL_RenderLogicalToWindow(renderer_, imeRect.x, logicalH_ - imeRect.yMax(), &x0, &y0);
            SDL_RenderLogicalToWindow(renderer_, imeRect.xMax(), logicalH_ - imeRect.y, &x1, &y1);
        }
        SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        SDL_SetTextInputRect(&r);
        if (!textInput_) SDL_StartTextInput();
    } else if (textInput_) {
        SDL_StopTextInput();
    }
    textInput_ = active;
}

Vec2 SdlApp::WindowToLogical(float x, float y) const {
    float lx = x, ly = y;
    if (renderer_) SDL_RenderWindowToLogical(renderer_, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
    return {lx, logicalH_ - ly};
}

void SdlApp::HandleEvent(const SDL_Event& e) {
    for (size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].fn && handlers_[i].fn(e)) return;
    if (e.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    // On Android these arrive together once the activity is back (the loop is held while it is
    // away), before the frame steps, so the game pauses before any time passes.
    if (auto lifecycle = LifecycleEvent(e.type)) {
        AppLifecycle::Raise(*lifecycle);
        return;
    }
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) ReportScreen();
        if (!liveInput_) return;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A finger the window no longer hears about would stay down for ever.
            if (fingerDown_ && world_)
                world_->input().QueueTouch(kMouseFingerId, TouchPhase::Canceled, fingerAt_);
            fingerDown_ = false;
            WindowFocus::Raise(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) WindowFocus::Raise(true);
        return;
    }
    if (!world_ || !liveInput_) return;
    if (mouseAsFinger_ && HandleMouseAsFinger(e)) return;
    Input& in = world_->input();
    // The renderer has already mapped mouse coordinates into the logical view (y down).
    auto logical = [this](float x, float y) { return Vec2{x, logicalH_ - y}; };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (e.key.repeat) break;
            if (KeyCode k = KeyFromSdl(e.key.keysym.sym); k != KeyCode::None)
                in.QueueKey(k, e.type == SDL_KEYDOWN);
            break;
        case SDL_TEXTINPUT:
            in.QueueText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.QueueMouseMove(logical(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            in.QueueMouseMove(logical(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            if (b >= 0) in.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            in.QueueScroll({e.wheel.preciseX * dir, e.wheel.preciseY * dir});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions arrive normalised to the logical view.
            Vec2 p{e.tfinger.x * logicalW_, logicalH_ - e.tfinger.y * logicalH_};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            in.QueueTouch(static_cast<int>(e.tfinger.fingerId), phase, p);
            break;
        }
        default:
            break;
    }
}

bool SdlApp::HandleMouseAsFinger(const SDL_Event& e) {
    Input& in = world_->input();
    auto logical = [this](int x, int y) {
        return Vec2{static_cast<float>(x), logicalH_ - static_cast<float>(y)};
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                fingerDown_ = true;
                fingerAt_ = logical(e.button.x, e.button.y);
                in.QueueTouch(kMouseFingerId, TouchPhase::Began, fingerAt_);
            }
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && fingerDown_) {
                fingerAt_ = logical(e.motion.x, e.motion.y);
                in.QueueTouch(kMouseFingerId, TouchPhase::Moved, fingerAt_);
            }
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                fingerDown_ = false;
                fingerAt_ = logical(e.button.x, e.button.y);
                in.QueueTouch(kMouseFingerId, TouchPhase::Ended, fingerAt_);
            }
            return true;
        case SDL_MOUSEWHEEL:
            return true;  // a phone has no wheel
        default:
            return false;
    }
}

bool SdlApp::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        HandleEvent(e);
        lastActivity_ = SDL_GetPerformanceCounter();
    }
    if (world_ && world_->platform().quitRequested()) quit_ = true;
    return !quit_;
}

void SdlApp::ReportScreen() {
    if (!world_ || !window_) return;
    ScreenModel& screen = world_->platform().screen();
    int w = 0, h = 0;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else
        SDL_GetWindowSize(window_, &w, &h);
    Uint32 flags = SDL_GetWindowFlags(window_);
    FullScreenMode mode = FullScreenMode::Windowed;
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
        mode = FullScreenMode::FullScreenWindow;
    else if (flags & SDL_WINDOW_FULLSCREEN)
        mode = FullScreenMode::ExclusiveFullScreen;
    else if (flags & SDL_WINDOW_MAXIMIZED)
        mode = FullScreenMode::MaximizedWindow;
    // A phone's game sees the phone's screen, however large the window showing it is.
    if (screenIsLogical_) {
        w = logicalW_;
        h = logicalH_;
    }
    screen.ReportWindow(w, h, mode);

    int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_DisplayMode current{};
    Resolution cur;
    if (SDL_GetCurrentDisplayMode(display, &current) == 0) cur = {current.w, current.h, current.refresh_rate};
    std::vector<Resolution> modes;
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate});
    }
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        return a.width * a.height != b.width * b.height ? a.width * a.height < b.width * b.height
                                                        : a.refreshRate < b.refreshRate;
    });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    screen.ReportDisplay(cur, std::move(modes));
}

std::optional<Resolution> SdlApp::PreferredDisplayMode() const {
    if (!window_) return std::nullopt;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(display, &current) != 0) return std::nullopt;
    std::vector<Resolution> modes;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate});
    }
    return HighestRefreshMode(modes, current.w, current.h);
}

// A phone's game fills the display at its own size, so the window's mode is the display's: at
// the panel's fastest rate. On the desktop the window keeps the mode the player chooses.
void SdlApp::RequestHighestRefreshRate() {
    std::optional<Resolution> mode = PreferredDisplayMode();
    if (!mode) return;
#ifdef __ANDROID__
    SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, mode->width, mode->height, mode->refreshRate, nullptr};
    SDL_SetWindowDisplayMode(window_, &want);
#endif
}

void SdlApp::SetWindowSize(int w, int h) {
    if (!window_ || w <= 0 || h <= 0) return;
    SDL_SetWindowSize(window_, w, h);
    ReportScreen();
}

void SdlApp::SetFullScreenMode(FullScreenMode mode) {
    if (!window_) return;
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen:
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
            break;
        case FullScreenMode::FullScreenWindow:
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        case FullScreenMode::MaximizedWindow:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_MaximizeWindow(window_);
            break;
        case FullScreenMode::Windowed:
            SDL_SetWindowFullscreen(window_, 0);
            SDL_RestoreWindow(window_);
            break;
    }
    ReportScreen();
}

void SdlApp::SetLogicalSize(int w, int h) {
    if (!renderer_ || w <= 0 || h <= 0) return;
    logicalW_ = w;
    logicalH_ = h;
    SDL_RenderSetLogicalSize(renderer_, w, h);
    drawer_->SetLogicalSize(w, h);
    UiScreen::SetOverride(Vec2{static_cast<float>(w), static_cast<float>(h)});
    if (screenIsLogical_) ReportScreen();
}

void SdlApp::ApplyScreenRequest() {
    if (!world_ || !window_) return;
    auto req = world_->platform().screen().TakeRequest();
    if (!req) return;
    if (req->mode == FullScreenMode::ExclusiveFullScreen) {
        // Exclusive mode switches the display to the closest mode to the request.
        SDL_DisplayMode want{0, req->width, req->height, req->refreshRate, nullptr}, got{};
        int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
        if (SDL_GetClosestDisplayMode(display, &want, &got)) SDL_SetWindowDisplayMode(window_, &got);
    } else if (req->mode == FullScreenMode::Windowed) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, req->width, req->height);
    }
    SetFullScreenMode(req->mode);
}

namespace {
// Without a target rate and without vsync the loop would spin a core at hundreds of frames a
// second; it keeps to a display's usual rate instead.
constexpr int kUncappedFps = 60;
// A frozen world (pause, game over) changes only when the player acts. For a moment after an
// event, or after the freeze itself, it still draws at kFrozenFps so that menus opening or
// fading stay smooth; then at kIdleFps, enough for what moves on real time. The wait ends as
// soon as an event arrives, so input is answered at once.
constexpr int kFrozenFps = 30;
constexpr int kIdleFps = 10;
constexpr double kActiveSpell = 1.0;  // seconds
constexpr double kFrozenPollMs = 8;
}  // namespace

void SdlApp::WaitForFrameCap(uint64_t frameStart) {
    if (!world_) return;
    const bool frozen = world_->clock().timeScale == 0.f;
    if (frozen && !wasFrozen_) lastActivity_ = frameStart;
    wasFrozen_ = frozen;
    if (frozen) return WaitWhileFrozen(frameStart);
    int fps = world_->platform().targetFrameRate();
    if (fps <= 0 && vsync_) return;
    if (fps <= 0) fps = kUncappedFps;
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double target = 1.0 / fps;
    for (;;) {
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
        double left = target - spent;
        if (left <= 0) break;
        // Sleep most of the way, then spin the last millisecond for an even pace.
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
}

void SdlApp::WaitWhileFrozen(uint64_t frameStart) {
    // The frame just stepped goes on screen now, not one sleep later.
    if (drawer_->Drain()) SDL_RenderPresent(renderer_);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto secondsSince = [freq](uint64_t then) {
        uint64_t now = SDL_GetPerformanceCounter();
        return now > then ? static_cast<double>(now - then) / freq : 0.0;
    };
    int fps = secondsSince(lastActivity_) < kActiveSpell ? kFrozenFps : kIdleFps;
    if (int cap = world_->platform().targetFrameRate(); cap > 0) fps = std::min(fps, cap);
    const double target = 1.0 / fps;
    // Short sleeps with a look at the queue between them: a waiting event ends the wait. (A
    // blocking wait in the queue would leave a marker there that delays the next frame's events.)
    for (;;) {
        double left = target - secondsSince(frameStart);
        if (left <= 0) return;
        SDL_Delay(static_cast<Uint32>(std::clamp(left * 1000, 1.0, kFrozenPollMs)));
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    }
}

bool SdlApp::RunFrame() {
    if (!ok()) return false;
    uint64_t start = SDL_GetPerformanceCounter();
    if (!PumpEvents()) return false;
    for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i].fn();
    ApplyScreenRequest();
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto dt = static_cast<float>(static_cast<double>(start - lastCounter_) / freq);
    lastCounter_ = start;
    dt = std::clamp(dt, 0.f, kMaxStep);
    if (stepSource_) {
        std::optional<float> step = stepSource_(dt);
        if (!step) return false;
        dt = *step;
    }
    if (world_) {
        world_->Step(dt);
        if (afterStep_) afterStep_();
    } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    Present();
    WaitForFrameCap(start);
    if (world_ && world_->platform().quitRequested()) quit_ = true;
    return !quit_;
}

void SdlApp::Run() {
    while (RunFrame()) {
    }
}

void SdlApp::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

bool SdlApp::CaptureFrame(std::vector<uint32_t>& argb, int& w, int& h) {
    if (!ok()) return false;
    if (world_) drawer_->Render(*world_);
    return drawer_->ReadFrame(argb, w, h);
}

bool SdlApp::SaveScreenshot(const std::string& path) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!CaptureFrame(px, w, h)) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) error_ = "screenshot \"" + path + "\" could not be written: " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine

#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// A timed routine: a C++20 coroutine that a component starts and the frame loop resumes.
//   Routine Blink() { co_await WaitSeconds(0.5f); ...; co_await NextFrame(); }
class Routine {
public:
    struct promise_type {
        // What the routine waits for after its last suspension.
        double wakeAt = 0.0;     // scaled time
        uint64_t wakeFrame = 0;  // frame count, for NextFrame
        bool waitingFrame = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine, for StopRoutine.
struct RoutineId {
    uint64_t value = 0;
    bool operator==(const RoutineId&) const = default;
};

// Waits the given scaled seconds (frozen while the time scale is 0).
struct WaitSeconds {
    // Written WaitSeconds(s) at every call; a constructor keeps that form valid for every compiler.
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine

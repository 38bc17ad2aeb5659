#pragma once

#include <functional>

namespace engine {

// Class-wide news of the application leaving the screen or coming back (a phone's home button,
// a call, the task switcher). The window backend raises it on the system's lifecycle events;
// tests raise it themselves. Listeners are called at once, in the order they subscribed, on the
// main thread.
enum class AppLifecycleEvent {
    WillEnterBackground,
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground
};

class AppLifecycle {
public:
    using Listener = std::function<void(AppLifecycleEvent)>;

    // Returns the id to unsubscribe with; ids are never reused.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);
    static void Raise(AppLifecycleEvent event);
    // From the first background event until the application is back in the foreground.
    static bool inBackground();
    // True for the two events that announce leaving the screen.
    static constexpr bool IsLeaving(AppLifecycleEvent e) {
        return e == AppLifecycleEvent::WillEnterBackground || e == AppLifecycleEvent::DidEnterBackground;
    }
};

}  // namespace engine

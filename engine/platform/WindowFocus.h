#pragma once

#include <functional>

namespace engine {

// Class-wide news of the window gaining or losing the keyboard focus. The window backend raises
// it on its focus events; headless runs and tests raise it themselves. Listeners are called at
// once, in the order they subscribed, on the main thread.
class WindowFocus {
public:
    using Listener = std::function<void(bool hasFocus)>;

    // Returns the id to unsubscribe with; ids are never reused.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);
    // Tells every listener; a repeat of the current state is passed on too (backends may repeat).
    static void Raise(bool hasFocus);
    static bool hasFocus();
};

}  // namespace engine

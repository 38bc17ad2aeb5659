/*
 * Keeps one process-wide focus flag and listener list. Subscribe and Unsubscribe edit the list;
 * Raise stores the new state and then calls the listeners.
 */
#include "engine/platform/WindowFocus.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    WindowFocus::Listener listener;
};
struct State {
    std::vector<Entry> listeners;
    int nextId = 1;
    bool focused = true;
};
// Built on first use, so subscribing during static initialization works too.
State& Current() {
    static State state;
    return state;
}
}  // namespace

int WindowFocus::Subscribe(Listener listener) {
    State& s = Current();
    const int id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

void WindowFocus::Unsubscribe(int id) {
    auto& list = Current().listeners;
    std::erase_if(list, [id](const Entry& e) { return e.id == id; });
}

void WindowFocus::Raise(bool hasFocus) {
    State& s = Current();
    // Set before the calls, so a listener asking hasFocus() sees the new state.
    s.focused = hasFocus;
    // A listener may unsubscribe (or destroy its owner) while being told: work on a copy.
    const std::vector<Entry> listeners = s.listeners;
    for (const Entry& e : listeners)
        if (e.listener) e.listener(hasFocus);
}

bool WindowFocus::hasFocus() {
    return Current().focused;
}

}  // namespace engine

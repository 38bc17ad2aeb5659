/*
 * Keeps one listener list and one background flag for the whole process and passes each raised
 * event to the listeners. Raise updates the flag first, so a listener that asks inBackground()
 * already sees the new state.
 */
#include "engine/platform/AppLifecycle.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
struct Entry {
    int id;
    AppLifecycle::Listener listener;
};
struct State {
    std::vector<Entry> listeners;
    int nextId = 1;
    bool background = false;
};
// Built on first use, so subscribing from another static's constructor works.
State& Current() {
    static State state;
    return state;
}
}  // namespace

int AppLifecycle::Subscribe(Listener listener) {
    State& s = Current();
    const int id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

void AppLifecycle::Unsubscribe(int id) {
    std::erase_if(Current().listeners, [id](const Entry& e) { return e.id == id; });
}

void AppLifecycle::Raise(AppLifecycleEvent event) {
    State& s = Current();
    if (IsLeaving(event)) s.background = true;
    // WillEnterForeground changes nothing here; the flag stays set until the return is complete.
    if (event == AppLifecycleEvent::DidEnterForeground) s.background = false;
    // A listener may unsubscribe (or destroy its owner) while being told: work on a copy.
    const std::vector<Entry> listeners = s.listeners;
    for (const Entry& e : listeners)
        if (e.listener) e.listener(event);
}

bool AppLifecycle::inBackground() {
    return Current().background;
}

}  // namespace engine

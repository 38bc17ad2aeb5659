#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/scene/FieldTraits.h"
#include "engine/scene/PersistentCall.h"

namespace engine {

using ListenerId = uint32_t;

// A widget event (a click, a new value): designer-set calls from the scene file, then listeners
// added in code, in the order they were added. RemoveAllListeners clears only the code listeners,
// so a scene's wiring survives a component resetting its own listeners.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void AddPersistentCall(PersistentCall call) { persistent_.push_back(std::move(call)); }
    std::vector<PersistentCall>& persistentCalls() { return persistent_; }
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }

    // A listener may add or remove listeners; the change applies from the next Invoke.
    void Invoke(Args... args) const {
        for (const PersistentCall& call : persistent_) call.Invoke();
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot)
            if (e.fn) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<PersistentCall> persistent_;
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 1;
};

// In a file an event is its list of designer calls (or null for none).
template <class... Args>
struct FieldTraits<UiEvent<Args...>> {
    static void Resize(void* event, size_t count) {
        detail::VectorOps<PersistentCall>::Resize(&static_cast<UiEvent<Args...>*>(event)->persistentCalls(),
                                                  count);
    }
    static void* At(void* event, size_t index) {
        return &static_cast<UiEvent<Args...>*>(event)->persistentCalls()[index];
    }
    static const FieldType& Type() {
        static const FieldType type = [] {
            FieldType t(FieldKind::List);
            t.element = &FieldTraits<PersistentCall>::Type();
            t.resize = &Resize;
            t.at = &At;
            t.nullIsEmpty = true;
            return t;
        }();
        return type;
    }
};

}  // namespace engine

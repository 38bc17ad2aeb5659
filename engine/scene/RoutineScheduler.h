#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Clock.h"
#include "engine/scene/ObjectId.h"
#include "engine/scene/Routine.h"

namespace engine {

class Component;

// Runs the timed routines and delayed calls of a world. Entries whose owner is gone are
// dropped without running; coroutine frames are destroyed only outside their own resumption.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the routine up to its first wait, as a start does, then keeps it.
    RoutineId Start(const Component& owner, Routine routine, const Clock& clock);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    size_t activeCount() const;
    // Routines and delayed calls held, finished ones included until they are freed (a measure).
    size_t heldCount() const { return routines_.size() + calls_.size(); }

    void Invoke(const Component& owner, std::string name, std::function<void()> call, double at);
    void CancelInvoke(const Component& owner);
    bool IsInvoking(const Component& owner) const;

    // Resumes due routines, then runs due calls, in start order.
    void Run(const Clock& clock);
    // Stops everything owned by a component that is being destroyed (freed on the next pass).
    void ForgetOwner(const Component& owner);

private:
    struct Entry {
        const Component* owner;
        ObjectId object;
        Routine::Handle handle;
        RoutineId id;
        bool stopped = false;
    };
    struct Call {
        const Component* owner;
        ObjectId object;
        std::string name;
        std::function<void()> call;
        double at;
        bool cancelled = false;
    };
    bool Due(const Entry& e, const Clock& clock) const;
    void Compact();

    std::vector<Entry> routines_;
    std::vector<Call> calls_;
    uint64_t nextId_ = 1;
    int running_ = 0;  // nesting depth of resumptions in progress
};

}  // namespace engine
